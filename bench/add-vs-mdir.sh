#!/bin/bash
# calvodir --add of 200 different 1.44 MB images (50 files each, in two
# folders; each image with its own label and its own file contents)
# against the program a user would reach for to list them: mdir -/ -a
# (mtools) run once over each of the same images, its listing to a file.
# Pairs run in turn (A B A B), each --add into a fresh catalogue, so every
# run saves all 200 disks with their files, synced, as a user's run does.
# The median wall time and the spread of each are printed, and the ratio.
#   goal: --add at most 1.0 x the mdir loop in wall time
# Then --add with its hashing (each disk and each file hashed into
# SHELF.SUM, the default) against --add --no-hashes, the same way:
#   goal: hashing costs at most 1.3 x the --add without it
#
#   bench/add-vs-mdir.sh BUILD_DIR [RUNS] [IMAGES]
# Exit status 1 when the goal is missed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/lib.sh"
bench_setup add-vs-mdir.sh add 5 "${1:-}" "${2:-}"
count=${3:-200}
need_tools add-vs-mdir mkfs.fat mcopy mlabel mdir
. "$here/tools/mtools-setup.sh"

# A master of 50 files of a few kilobytes, 10 of them in SUB; each copy
# gets its own label and its first file its own bytes, so no image is a
# duplicate of another and the page cache holds 200 different images.
mkdir -p files/SUB cat
for ((i = 0; i < 50; i++)); do head -c $((i * 97 + 1000)) /dev/urandom >"files/F$i.DAT"; done
mv files/F4?.DAT files/SUB/
mkfs.fat -C master.img 1440 >/dev/null
mcopy -s -m -i master.img files/* ::
make_shelf master.img shelf "$count"
for image in shelf/*.IMG; do
  head -c 1000 /dev/urandom >one.dat
  mcopy -o -m -i "$image" one.dat ::F0.DAT
done
cat shelf/*.IMG >/dev/null  # into the page cache

ours="(cd cat && '$calvodir' --add SHELF ../shelf)"
peer="for image in shelf/*.IMG; do mdir -/ -a -i \"\$image\" ::; done"
fresh="rm -f cat/SHELF.DSK cat/SHELF.FIL cat/SHELF.SUM"
time_pair "$ours" "$peer" "$fresh"
added=$(($(stat -c %s cat/SHELF.DSK) / 122))
[ "$added" -eq "$count" ] || { echo "add-vs-mdir: only $added of $count disks were added" >&2; exit 1; }
hashed=$(($(stat -c %s cat/SHELF.SUM) / 256))
[ "$hashed" -eq $((count * 51)) ] || { echo "add-vs-mdir: $hashed sidecar records, not $((count * 51))" >&2; exit 1; }
judge_ratio 1.0
pair_row "--add of $count images ($runs pairs)" "mdir -/ -a each"
time_pair "$ours" "(cd cat && '$calvodir' --add SHELF ../shelf --no-hashes)" "$fresh"
judge_ratio 1.3
pair_row "--add, hashing ($runs pairs)" "--no-hashes"
exit "$failed"
