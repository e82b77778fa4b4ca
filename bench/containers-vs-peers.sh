#!/bin/bash
# Reading an ImageDisk file of a 1.44 MB disk (calvodir --add --dry-run:
# decoding, and the walk on top) timed beside dsktrans converting it to
# raw, each run 20 times, printed as a ratio (calvodir time / peer time;
# the goal is 1.0 or less). The --add of a shelf of raw images against
# mdir is add-vs-mdir.sh.
# Usage: bench/containers-vs-peers.sh [path/to/calvodir]
# Exit status 1 when the goal is missed.
set -eu
. "$(dirname "$0")/lib.sh"
program_at containers-vs-peers "${1:-}"
need_tools containers-vs-peers mkfs.fat mcopy dsktrans
. "$here/tools/mtools-setup.sh"

# 50 files of a few kilobytes in two directories, on one image.
mkdir -p "$work/cat"
make_master_image "$work"

failed=0

dsktrans -itype raw -otype imd "$work/master.img" "$work/disk.imd" > /dev/null 2>&1
runs=20
start=$(now)
for ((i = 0; i < runs; i++)); do
  dsktrans -itype imd -otype raw "$work/disk.imd" "$work/out.raw" > /dev/null 2>&1
done
trans_us=$(($(now) - start))
start=$(now)
for ((i = 0; i < runs; i++)); do
  (cd "$work/cat" && "$binary" --add DRY "$work/disk.imd" --dry-run > /dev/null)
done
decode_us=$(($(now) - start))
ratio=$(ratio_of "$decode_us" "$trans_us")
judge_ratio 1.0
echo "read .imd x$runs:   calvodir $(secs "$decode_us")s  dsktrans to raw $(secs "$trans_us")s  ratio $ratio  $verdict"
exit "$failed"
