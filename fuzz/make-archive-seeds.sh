#!/bin/sh
# Builds small seed archives for the archive fuzzer: one of each format the
# walk lists (ZIP, LZH, ARJ, CAB, 7z), a password-protected one, and one
# with a sub-directory, and takes the fixtures of tests/drives/archives/
# (ARC, ZOO, LBR, HA, SQZ, HYP, tar, gzip, self-extractors, ZIP64, DOS-made ZIP and
# LZH). Needs python3, lha, arj, gcab and 7z. (A RAR 4 seed, made block by
# block as in the drive tests, is kept in the corpus.)
set -eu

out=${1:?usage: make-archive-seeds.sh OUT_DIR}
mkdir -p "$out"
# The work is done in a folder of its own: a relative OUT_DIR is taken from
# where the script was started.
out=$(cd "$out" && pwd)
fixtures=$(cd "$(dirname "$0")/../tests/drives/archives" && pwd)
for f in "$fixtures"/*; do
  case "$f" in *.sh|*.py) ;; *) cp "$f" "$out/fixture-$(basename "$f")" ;; esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir sub
printf 'A seed for the archive reader.\n' > readme.txt
printf 'x%.0s' $(seq 1 300) > 'A Long File Name.text'
printf 'deep' > sub/inner.dat
touch -d '1994-03-12 10:15:00' readme.txt 'A Long File Name.text' sub/inner.dat
files="readme.txt sub/inner.dat"
python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name in sys.argv[2:]: z.write(name)' "$out/seed.zip" readme.txt 'A Long File Name.text' sub/inner.dat
lha a "$out/seed.lzh" $files > /dev/null
arj a -y "$out/seed.arj" $files > /dev/null
arj a -y -gsecret "$out/secret.arj" readme.txt > /dev/null
gcab -c "$out/seed.cab" $files
7z a "$out/seed.7z" $files > /dev/null
7z a -psecret -mhe=on "$out/secret.7z" readme.txt > /dev/null
