#!/bin/bash
# The look inside archives timed beside its peers, printed as ratios
# (calvodir time / peer time; the goal is 1.0 or less): calvodir --add
# --archives --dry-run over generated 1.44 MB images, each holding a ZIP,
# an ARJ, an LZH, a CAB and a 7z of 20 files, against mdir -/ -a (mtools)
# of each image plus the archivers' own listings (unzip -Z, arj l, 7z l)
# of the same five archives; and the cost of the option itself, against
# the same --add --dry-run without it.
# Usage: bench/archives-vs-peers.sh [path/to/calvodir] [images]
# Exit status 1 when the goal is missed.
set -eu
. "$(dirname "$0")/lib.sh"
program_at archives-vs-peers "${1:-}"
count=${2:-50}
need_tools archives-vs-peers mkfs.fat mcopy mlabel mdir python3 unzip arj lha gcab 7z
. "$here/tools/mtools-setup.sh"

mkdir -p "$work/files" "$work/archives" "$work/cat"
for ((i = 0; i < 20; i++)); do
  head -c $((i * 211 + 500)) /dev/urandom > "$work/files/FILE$i.DAT"
done
(
  cd "$work/files"
  python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name in sys.argv[2:]: z.write(name)' "$work/archives/GAMES.ZIP" *.DAT
  arj a -y "$work/archives/TOOLS.ARJ" *.DAT > /dev/null
  lha a "$work/archives/UTIL.LZH" *.DAT > /dev/null
  gcab -c "$work/archives/SETUP.CAB" *.DAT
  7z a "$work/archives/DATA.7Z" *.DAT > /dev/null
)
mkfs.fat -C "$work/master.img" 1440 > /dev/null
mcopy -m -i "$work/master.img" "$work/archives/"* ::
make_shelf "$work/master.img" "$work/shelf" "$count"

cat "$work/shelf/"*.IMG "$work/archives/"* > /dev/null
failed=0

start=$(now)
for image in "$work/shelf/"*.IMG; do
  mdir -/ -a -i "$image" :: > /dev/null
  unzip -Z "$work/archives/GAMES.ZIP" > /dev/null
  arj l "$work/archives/TOOLS.ARJ" > /dev/null
  for archive in UTIL.LZH SETUP.CAB DATA.7Z; do 7z l "$work/archives/$archive" > /dev/null; done
done
peer_us=$(($(now) - start))

start=$(now)
(cd "$work/cat" && "$binary" --add SHELF "$work/shelf" --dry-run --archives > "$work/inside.txt")
inside_us=$(($(now) - start))
grep -q "106 files" "$work/inside.txt" ||
  { echo "archives-vs-peers: the members were not all listed:" >&2; head -3 "$work/inside.txt" >&2; exit 1; }

start=$(now)
(cd "$work/cat" && "$binary" --add SHELF "$work/shelf" --dry-run > /dev/null)
plain_us=$(($(now) - start))

ratio=$(ratio_of "$inside_us" "$peer_us")
judge_ratio 1.0
echo "list $count disks with 5 archives each: calvodir --add --archives $(secs "$inside_us")s  mdir + unzip -Z, arj l, 7z l $(secs "$peer_us")s  ratio $ratio  $verdict"
echo "cost of the option: --archives $(secs "$inside_us")s  without $(secs "$plain_us")s  (a child process for each CAB, RAR and 7z archive; ZIP, LZH and ARJ read in the program)"
exit "$failed"
