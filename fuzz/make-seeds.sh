#!/bin/sh
# Builds small seed images for the fuzzer: FAT12 and FAT16 volumes with a
# label, nested directories and a few files, each cut after its last
# non-zero sector (a fresh image is mostly zeros, and the reader must cope
# with truncated images anyway). Needs mkfs.fat (dosfstools) and mtools.
set -eu

out=${1:?usage: make-seeds.sh OUT_DIR}
mkdir -p "$out"
. "$(dirname "$0")/../tools/mtools-setup.sh"

fill() {  # fill IMAGE: label is set by mkfs; two levels of directories
  put "$1" README.TXT "1994-03-12 10:15:00" "A seed for the image reader."
  mmd -i "$1" ::DOCS ::DOCS/OLD ::GAMES
  put "$1" DOCS/LETTER.TXT "1994-03-12 10:15:00" "Dear reader."
  put "$1" DOCS/OLD/1993.TXT "1994-03-12 10:15:00" "Happy new year."
  put "$1" GAMES/SCORES.DAT "1994-03-12 10:15:00" "AAA 1000"
  mattrib -i "$1" +h ::GAMES/SCORES.DAT
  mattrib -i "$1" +r +s ::README.TXT
}

# Keeps the image up to the end of its last cluster that holds anything
# but zeros.
trim() {  # trim IMAGE
  python3 - "$1" <<'PY'
import struct, sys
path = sys.argv[1]
image = open(path, 'rb').read()
sector, per_cluster, reserved, fats, root_entries = struct.unpack_from('<HBHBH', image, 11)
per_fat = struct.unpack_from('<H', image, 22)[0]
root_sectors = -(-root_entries * 32 // sector)
data = (reserved + fats * per_fat + root_sectors) * sector
cluster = sector * per_cluster
used = len(image.rstrip(b'\0'))
end = data + max(0, -(-(used - data) // cluster)) * cluster
open(path, 'r+b').truncate(min(max(end, used), len(image)))
PY
}

seed() {  # seed NAME SIZE_KB MKFS_OPTIONS...
  name=$1 kb=$2; shift 2
  img="$work/$name"
  mkfs.fat --invariant -C -i 1A2B3C4D -n SEEDDISK "$@" "$img" "$kb" > /dev/null
  fill "$img"
  trim "$img"
  cp "$img" "$out/$name"
}

# Root directories fill whole sectors: mtools rounds a part sector down
# where DOS rounds it up, and the two would then disagree on cluster 2.
seed fat12-160k.img 160 -F 12 -r 64 -f 2
seed fat12-360k-s2.img 360 -F 12 -s 2 -r 112
seed fat12-1k-sectors.img 720 -F 12 -S 1024 -r 32 -f 1
seed fat12-2k-sectors.img 1440 -F 12 -S 2048 -s 1 -r 256
seed fat16-tiny.img 2100 -F 16 -s 1 -r 16 -f 1
seed fat16-s8.img 16800 -F 16 -s 8 -r 112

# Containers and a gzip of a small disk, so that the decoders' path is
# fuzzed from real headers (dsktrans comes with libdsk-utils).
if command -v dsktrans >/dev/null 2>&1; then
  mformat -C -f 160 -v BOXED -i "$work/boxed.img" ::
  fill "$work/boxed.img"
  for type in imd copyqm cfi qrst tele; do
    dsktrans -itype raw -otype "$type" "$work/boxed.img" "$out/boxed.$type" >/dev/null 2>&1 || true
  done
  # These store every byte of every track: the first two cylinders hold the
  # boot sector, the FATs and the root, and keep the seeds small.
  for type in edsk dsk ldbs; do
    dsktrans -itype raw -last 1 -otype "$type" "$work/boxed.img" "$out/boxed.$type" >/dev/null 2>&1 || true
  done
  gzip -9 -c "$work/boxed.img" > "$out/boxed.img.gz"
fi
