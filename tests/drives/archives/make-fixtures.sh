#!/bin/sh
# Makes the archive fixtures of tests/drives/archive_members_test.cpp,
# which are committed beside this script so that the tests need none of
# these tools: arc (Debian's arc), zip, lha (jlha-utils), arj, tar, gzip
# and python3 for the formats no packaged tool writes (ZOO, LBR, HA, SQZ,
# HYP, a ZIP
# made as PKZIP makes one, LZH headers of level 0 and 1). Run it from this
# folder; every stamp is in the time zone EST5 so that a ZIP's DOS time
# and its Unix time stamp differ.
set -eu
export TZ=EST5 LC_ALL=C.UTF-8
here=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'A text read by nobody.\r\n' > README.TXT
printf 'x%.0s' $(seq 1 700) > GAME.EXE
printf 'deep' > ORDER.FRM
touch -d '1993-03-07 14:05:08' README.TXT GAME.EXE ORDER.FRM

# ARC, as arc 5.21 makes it (no directories).
rm -f "$here/game.arc"
arc a "$here/game.arc" README.TXT GAME.EXE ORDER.FRM > /dev/null

# ZIP by Info-ZIP: the Unix time stamp (0x5455) beside the DOS fields.
rm -f "$here/unixtime.zip"
zip -q -X- "$here/unixtime.zip" README.TXT GAME.EXE

# A self-extracting ZIP: a DOS program with the archive behind it, its
# offsets moved by zip -A as PKZIP's ZIP2EXE moves them.
python3 -c 'import sys; sys.stdout.buffer.write(b"MZ" + bytes(510))' > stub.exe
cat stub.exe "$here/unixtime.zip" > sfxzip.exe
zip -q -A sfxzip.exe
mv sfxzip.exe "$here/sfxzip.exe"

# Self-extracting LHA and ARJ: the archive appended to the program.
rm -f game.lzh game.arj
lha a game.lzh README.TXT GAME.EXE > /dev/null
arj a -y game.arj README.TXT GAME.EXE > /dev/null
cat stub.exe game.lzh > "$here/sfxlha.exe"
cat stub.exe game.arj > "$here/sfxarj.exe"

# tar, tar in gzip, and a gzip of one file.
tar --format=ustar -cf "$here/game.tar" README.TXT GAME.EXE ORDER.FRM
gzip -9 -c "$here/game.tar" > "$here/game.tgz"
gzip -9 -c GAME.EXE > "$here/game.gz"
gzip -9 -n -c README.TXT > "$here/noname.gz"

# The formats no packaged tool writes, and headers as DOS programs wrote them.
python3 "$here/make-fixtures.py" "$here"
