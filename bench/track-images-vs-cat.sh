#!/bin/bash
# Reading a 1.44 MB disk from bitstream and flux images (calvodir --add
# --dry-run: the decoding in the child, then the walk): an SCP with five
# revolutions, an HFE and a KryoFlux stream set, each timed beside `cat` of
# the same bytes (the read floor) and beside the --add of the raw image
# itself (the walk alone), 5 runs each, printed as ratios (calvodir time /
# the other's). The goals: within 4 s a disk (the decoder's time limit is 5 s) and
# the raw image's walk is no more than a fraction of it; the ratio to cat
# shows what the decoding costs over reading the bytes.
# Usage: bench/track-images-vs-cat.sh [build folder]
# Exit status 1 when a decode takes longer than 4 s.
set -eu
. "$(dirname "$0")/lib.sh"
build="${1:-$(cd "$(dirname "$0")/.." && pwd)/build-bench}"
program_at track-images-vs-cat "$build/calvodir"
need_tools track-images-vs-cat mkfs.fat mcopy
. "$here/tools/mtools-setup.sh"
maker="$build/bench/calvodir-make-track-images"
[ -x "$maker" ] || { echo "track-images-vs-cat: $maker missing (make bench builds it)" >&2; exit 2; }

# 50 files of a few kilobytes in two directories, on a 1.44 MB image.
mkdir -p "$work/cat" "$work/img"
make_master_image "$work"
"$maker" "$work/master.img" "$work/img" 5

failed=0
runs=5
# time_us COMMAND...: microseconds of 'runs' runs.
time_us() {
  local start
  start=$(now)
  for ((i = 0; i < runs; i++)); do "$@" > /dev/null; done
  echo $(($(now) - start))
}
add() { (cd "$work/cat" && "$binary" --add DRY "$@" --dry-run); }
raw_us=$(time_us add "$work/master.img")
for image in disk.scp disk.hfe kryoflux/track00.0.raw; do
  path="$work/img/$image"
  if [ "$image" = kryoflux/track00.0.raw ]; then
    cat_us=$(time_us sh -c "cat '$work/img/kryoflux/'*.raw")
    bytes=$(cat "$work/img/kryoflux/"*.raw | wc -c)
  else
    cat_us=$(time_us cat "$path")
    bytes=$(wc -c < "$path")
  fi
  ours_us=$(time_us add "$path")
  one_us=$((ours_us / runs))
  verdict=met
  if [ "$one_us" -gt 4000000 ]; then verdict=missed; failed=1; fi
  echo "read $image ($((bytes / 1024)) KB) x$runs: calvodir $(secs "$ours_us")s  cat $(secs "$cat_us")s  ratio to cat $(ratio_of "$ours_us" "$cat_us")  raw image's walk $(secs "$raw_us")s  ratio to raw $(ratio_of "$ours_us" "$raw_us")  $verdict"
done
exit "$failed"
