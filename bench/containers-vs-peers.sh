#!/bin/bash
# Two timings side by side with their peer programs, printed as ratios
# (calvodir time / peer time; the goal is 1.0 or less for both):
#  1. calvodir --add of 200 generated 1.44 MB images with 50 files each,
#     against mdir -/ -a (mtools) run once over each of the same images;
#  2. reading an ImageDisk file of a 1.44 MB disk (calvodir --add --dry-run:
#     decoding, and the walk on top) against dsktrans converting it to raw,
#     each run 20 times.
# Usage: bench/containers-vs-peers.sh [path/to/calvodir] [images]
# Exit status 1 when a goal is missed.
set -eu
. "$(dirname "$0")/lib.sh"
program_at containers-vs-peers "${1:-}"
count=${2:-200}
need_tools containers-vs-peers mkfs.fat mcopy mlabel mdir dsktrans
. "$here/tools/mtools-setup.sh"

# 50 files of a few kilobytes in two directories, on one master image;
# each copy gets its own label so that no image is a duplicate of another.
mkdir -p "$work/files/SUB" "$work/cat"
for ((i = 0; i < 50; i++)); do
  head -c $((i * 97 + 1000)) /dev/urandom > "$work/files/F$i.DAT"
done
mv "$work/files/F4"?.DAT "$work/files/SUB/"
mkfs.fat -C "$work/master.img" 1440 >/dev/null
mcopy -s -m -i "$work/master.img" "$work/files/"* ::
make_shelf "$work/master.img" "$work/shelf" "$count"

# Page cache warm for both: every image read once before timing.
cat "$work/shelf/"*.IMG > /dev/null

failed=0
start=$(now)
for image in "$work/shelf/"*.IMG; do mdir -/ -a -i "$image" :: > /dev/null; done
mdir_us=$(($(now) - start))

start=$(now)
(cd "$work/cat" && "$binary" --add SHELF "$work/shelf" > /dev/null)
add_us=$(($(now) - start))
added=$(( $(stat -c %s "$work/cat/SHELF.DSK") / 122 ))
[ "$added" -eq "$count" ] || { echo "containers-vs-peers: only $added of $count disks were added" >&2; exit 1; }
ratio=$(ratio_of "$add_us" "$mdir_us")
judge_ratio 1.0
echo "add $count images:  calvodir --add $(secs "$add_us")s  mdir -/ -a each $(secs "$mdir_us")s  ratio $ratio  $verdict"

dsktrans -itype raw -otype imd "$work/shelf/D0000.IMG" "$work/disk.imd" > /dev/null 2>&1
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
