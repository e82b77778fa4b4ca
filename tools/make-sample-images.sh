#!/bin/sh
# Builds the two demonstration floppy images:
#   SAMPLE-A.IMG  1.44 MB, labelled SAMPLEDISK1
#   SAMPLE-B.IMG  720 KB,  labelled SAMPLEDISK2
# Needs mkfs.fat (dosfstools) and mtools. All dates are fixed, so the
# images come out the same on every run.
set -eu

out=${1:?usage: make-sample-images.sh OUT_DIR}
mkdir -p "$out"
. "$(dirname "$0")/mtools-setup.sh"

# mkdir_at IMAGE DOS_PATH STAMP: a directory whose own entry has a fixed time.
mkdir_at() {
  mkdir -p "$work/dir" && touch -d "$3" "$work/dir"
  mcopy -s -m -i "$1" "$work/dir" "::$2"
  rmdir "$work/dir"
}

a="$work/SAMPLE-A.IMG"
mkfs.fat --invariant -C -F 12 -i 1A2B3C4D -n SAMPLEDISK1 "$a" 1440 > /dev/null
put "$a" README.TXT "1994-03-12 10:15:00" "Sample disk one of the catalogue demonstration."
put "$a" CONFIG.SYS "1994-03-12 10:16:30" "FILES=30"
mkdir_at "$a" LETTERS "1994-03-12 11:00:00"
put "$a" LETTERS/MOTHER.TXT "1994-04-02 18:20:10" "Dear mother, the catalogue works."
put "$a" LETTERS/BANK.TXT "1994-05-09 09:05:44" "Please close my savings account."
mkdir_at "$a" LETTERS/OLD "1994-03-12 11:01:00"
put "$a" LETTERS/OLD/1993.TXT "1993-12-31 23:59:58" "Happy new year."
mkdir_at "$a" GAMES "1994-06-01 14:00:00"
put "$a" GAMES/SCORES.DAT "1994-06-01 14:30:00" "AAA 1000"
put "$a" HIDDEN.DAT "1994-03-12 10:20:00" "nothing to see"
mattrib -i "$a" +h ::HIDDEN.DAT
put "$a" KEEP.TXT "1994-03-12 10:21:00" "Do not change this file."
mattrib -i "$a" +r ::KEEP.TXT

b="$work/SAMPLE-B.IMG"
mkfs.fat --invariant -C -F 12 -i 5E6F7081 -n SAMPLEDISK2 "$b" 720 > /dev/null
put "$b" NOTES.TXT "1995-01-20 08:00:00" "Sample disk two."
mkdir_at "$b" RECIPES "1995-01-20 08:10:00"
put "$b" RECIPES/BREAD.TXT "1995-02-14 16:45:20" "Flour, water, salt, yeast."
mkdir_at "$b" RECIPES/CAKES "1995-01-20 08:11:00"
put "$b" RECIPES/CAKES/APPLE.TXT "1995-03-03 12:00:00" "Apples, sugar, butter."
put "$b" SYSTEM.DAT "1995-01-20 08:05:00" "system file"
mattrib -i "$b" +s ::SYSTEM.DAT

cp "$a" "$b" "$out/"
