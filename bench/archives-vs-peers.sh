#!/bin/sh
# The look inside archives timed beside its peers, printed as ratios
# (calvodir time / peer time; the goal is 1.0 or less): calvodir --add
# --archives --dry-run over generated 1.44 MB images, each holding a ZIP,
# an ARJ, an LZH, a CAB and a 7z of 20 files, against mdir -/ -a (mtools)
# of each image plus the archivers' own listings (unzip -Z, arj l, 7z l)
# of the same five archives; and the cost of the option itself, against
# the same --add --dry-run without it.
# Usage: bench/archives-vs-peers.sh [path/to/calvodir] [images]
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$here/build/calvodir}
count=${2:-50}
[ -x "$binary" ] || { echo "archives-vs-peers: no program at $binary (build it first)" >&2; exit 2; }
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
for tool in mkfs.fat mcopy mlabel mdir python3 unzip arj lha gcab 7z; do
  PATH=$PATH:/usr/sbin:/sbin command -v "$tool" >/dev/null ||
    { echo "archives-vs-peers: $tool is needed" >&2; exit 2; }
done
. "$here/tools/mtools-setup.sh"

mkdir -p "$work/files" "$work/archives" "$work/shelf" "$work/cat"
i=0
while [ $i -lt 20 ]; do
  head -c $((i * 211 + 500)) /dev/urandom > "$work/files/FILE$i.DAT"
  i=$((i + 1))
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
verdict() { python3 -c "print('goal met' if ($2) / ($1) <= 1.0 else 'goal MISSED')"; }

cat "$work/shelf/"*.IMG "$work/archives/"* > /dev/null

start=$(now)
for image in "$work/shelf/"*.IMG; do
  mdir -/ -a -i "$image" :: > /dev/null
  unzip -Z "$work/archives/GAMES.ZIP" > /dev/null
  arj l "$work/archives/TOOLS.ARJ" > /dev/null
  for archive in UTIL.LZH SETUP.CAB DATA.7Z; do 7z l "$work/archives/$archive" > /dev/null; done
done
end=$(now)
peer_time=$(elapsed "$start" "$end")

start=$(now)
(cd "$work/cat" && "$binary" --add SHELF "$work/shelf" --dry-run --archives > "$work/inside.txt")
end=$(now)
inside_time=$(elapsed "$start" "$end")
grep -q "106 files" "$work/inside.txt" ||
  { echo "archives-vs-peers: the members were not all listed:" >&2; head -3 "$work/inside.txt" >&2; exit 1; }

start=$(now)
(cd "$work/cat" && "$binary" --add SHELF "$work/shelf" --dry-run > /dev/null)
end=$(now)
plain_time=$(elapsed "$start" "$end")

echo "list $count disks with 5 archives each: calvodir --add --archives ${inside_time}s  mdir + unzip -Z, arj l, 7z l ${peer_time}s  ratio $(ratio "$peer_time" "$inside_time")  $(verdict "$peer_time" "$inside_time")"
echo "cost of the option: --archives ${inside_time}s  without ${plain_time}s  (a child process for each ZIP, LZH, CAB, RAR and 7z archive)"
