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
python3 - "$pages" "$folder/PRINTER.PRN" <<'PY'
import sys
pages, path = int(sys.argv[1]), sys.argv[2]
out = bytearray()
def line(s): out.extend(s.encode('latin1') + b'\r\n')
disk = 0
for page in range(1, pages + 1):
    number = 'PAGE # %d' % page
    head = 'PRINT FILE: BENCH'.ljust(33) + 'CALVORENTHE'
    line('=' * 79); line(head.ljust(79 - len(number)) + number); line('=' * 79)
    line('DISK #   DISK NAME & DESCRIPTION                      DISK TYPE      FREESPACE')
    line('-' * 79)
    for block in range(18):
        disk += 1
        line('%05d    %-40s %-9s      %8s' % (disk % 100000, 'SPIELE \x81ber \x82t\xe9 %d' % disk, '3 1/2 HD', ' 1457664'))
        line('         %-40s      DISK# 2 TO 5' % 'Utilities and games')
        line('-' * 79)
    line('=' * 79)
    line('\x0c')
open(path, 'wb').write(out)
PY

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
