#!/bin/sh
# calvodir --pdf of a 1,000-page listing against what a Linux user does with
# the same text today: enscript into PostScript, piped to Ghostscript's
# ps2pdf. Same input, same machine, one after the other; prints both times
# and the ratio (goal: at most 1.0).
# Usage: bench/pdf-vs-enscript.sh [path/to/calvodir] [pages]
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$here/build/calvodir}
pages=${2:-1000}
[ -x "$binary" ] || { echo "pdf-vs-enscript: no program at $binary (build it first)" >&2; exit 2; }
for tool in enscript ps2pdf python3; do
  command -v "$tool" >/dev/null || { echo "pdf-vs-enscript: $tool is needed" >&2; exit 2; }
done
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT INT TERM

# A listing in the printed format: 60 lines and a form feed a page, CP437
# letters in the names.
python3 "$here/bench/printed-listing.py" "$pages" "$folder/PRINTER.PRN"

now() { date +%s.%N; }
t0=$(now)
"$binary" --pdf "$folder/PRINTER.PRN" "$folder/calvodir.pdf" --paper a4
t1=$(now)
# enscript reads the form feeds as page breaks itself (-f: an 11-point
# Courier that fits the 61 lines of a page on A4 as ours do, no header, Latin-1 input as the closest it has to CP437).
enscript -q -B -f Courier11 -X latin1 --media=A4 -p - "$folder/PRINTER.PRN" \
  | ps2pdf -sPAPERSIZE=a4 - "$folder/enscript.pdf"
t2=$(now)

ours=$(echo "$t1 - $t0" | bc -l)
peer=$(echo "$t2 - $t1" | bc -l)
pagesOurs=$(pdfinfo "$folder/calvodir.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
pagesPeer=$(pdfinfo "$folder/enscript.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
printf 'pdf, %s pages: calvodir --pdf %.2f s (%s pages), enscript | ps2pdf %.2f s (%s pages), ratio %.2f (goal <= 1.0)\n' \
  "$pages" "$ours" "${pagesOurs:-?}" "$peer" "${pagesPeer:-?}" "$(echo "$ours / $peer" | bc -l)"
