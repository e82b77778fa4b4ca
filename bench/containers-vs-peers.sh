#!/bin/sh
# Two timings side by side with their peer programs, printed as ratios
# (calvodir time / peer time; the goal is 1.0 or less for both):
#  1. calvodir --add of 200 generated 1.44 MB images with 50 files each,
#     against mdir -/ -a (mtools) run once over each of the same images;
#  2. reading an ImageDisk file of a 1.44 MB disk (calvodir --add --dry-run:
#     decoding, and the walk on top) against dsktrans converting it to raw,
#     each run 20 times.
# Usage: bench/containers-vs-peers.sh [path/to/calvodir] [images]
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$here/build/calvodir}
count=${2:-200}
[ -x "$binary" ] || { echo "containers-vs-peers: no program at $binary (build it first)" >&2; exit 2; }
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
for tool in mkfs.fat mcopy mlabel mdir dsktrans python3; do
  PATH=$PATH:/usr/sbin:/sbin command -v "$tool" >/dev/null ||
    { echo "containers-vs-peers: $tool is needed" >&2; exit 2; }
done
. "$here/tools/mtools-setup.sh"

# 50 files of a few kilobytes in two directories, on one master image;
# each copy gets its own label so that no image is a duplicate of another.
mkdir -p "$work/files/SUB" "$work/shelf" "$work/cat"
i=0
while [ $i -lt 50 ]; do
  head -c $((i * 97 + 1000)) /dev/urandom > "$work/files/F$i.DAT"
  i=$((i + 1))
done
mv "$work/files/F4"?.DAT "$work/files/SUB/"
mkfs.fat -C "$work/master.img" 1440 >/dev/null
mcopy -s -m -i "$work/master.img" "$work/files/"* ::
i=0
while [ $i -lt "$count" ]; do
  name=$(printf 'D%04d' $i)
  cp "$work/master.img" "$work/shelf/$name.IMG"
  mlabel -i "$work/shelf/$name.IMG" "::$name"
  i=$((i + 1))
done

now() { python3 -c 'import time; print(time.monotonic())'; }
elapsed() { python3 -c "print(f'{$2 - $1:.3f}')"; }
ratio() { python3 -c "print(f'{($2) / ($1):.2f}')"; }

# Page cache warm for both: every image read once before timing.
cat "$work/shelf/"*.IMG > /dev/null

start=$(now)
for image in "$work/shelf/"*.IMG; do mdir -/ -a -i "$image" :: > /dev/null; done
end=$(now)
mdir_time=$(elapsed "$start" "$end")

start=$(now)
(cd "$work/cat" && "$binary" --add SHELF "$work/shelf" > /dev/null)
end=$(now)
add_time=$(elapsed "$start" "$end")
added=$(( $(stat -c %s "$work/cat/SHELF.DSK") / 122 ))
[ "$added" -eq "$count" ] || { echo "containers-vs-peers: only $added of $count disks were added" >&2; exit 1; }
echo "add $count images:  calvodir --add ${add_time}s  mdir -/ -a each ${mdir_time}s  ratio $(ratio "$mdir_time" "$add_time")"

dsktrans -itype raw -otype imd "$work/shelf/D0000.IMG" "$work/disk.imd" > /dev/null 2>&1
runs=20
start=$(now)
i=0
while [ $i -lt $runs ]; do
  dsktrans -itype imd -otype raw "$work/disk.imd" "$work/out.raw" > /dev/null 2>&1
  i=$((i + 1))
done
end=$(now)
trans_time=$(elapsed "$start" "$end")
start=$(now)
i=0
while [ $i -lt $runs ]; do
  (cd "$work/cat" && "$binary" --add DRY "$work/disk.imd" --dry-run > /dev/null)
  i=$((i + 1))
done
end=$(now)
decode_time=$(elapsed "$start" "$end")
echo "read .imd x$runs:   calvodir ${decode_time}s  dsktrans to raw ${trans_time}s  ratio $(ratio "$trans_time" "$decode_time")"
