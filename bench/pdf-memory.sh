#!/bin/bash
# calvodir --pdf in bounded memory: the peak resident size and the time of
# the PDF of a listing of 1,000 and of 18,000 pages (the printed format,
# 61 lines a page), beside enscript piped into Ghostscript's ps2pdf doing
# the same pages, one after the other. Goals: a peak of at most 64 MB at
# either size, and time linear in the pages (the time a page at 18,000
# pages at most 1.25 times that at 1,000).
#
#   bench/pdf-memory.sh BUILD_DIR [SMALL_PAGES [BIG_PAGES]]
# Exit status 1 when a goal is missed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
# The listings in the printed format, written by the generator pdf-vs-enscript.sh uses.
listing="$(cd "$(dirname "$0")" && pwd)/printed-listing.py"
bench_setup pdf-memory.sh pdf-memory 1 "${1:-}"
small=${2:-1000}
big=${3:-18000}
need_tools pdf-memory.sh enscript ps2pdf python3

# measure NAME COMMAND...: sets us (wall microseconds) and kib (peak
# resident KiB of the command or, for a pipeline through bash -c, of its
# largest process).
measure() {
  local t
  t=${EPOCHREALTIME/./}
  kib=$(/usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}')
  us=$((${EPOCHREALTIME/./} - t))
}

echo "calvodir --pdf against enscript | ps2pdf, peak resident memory and time"
declare -A perPage
for pages in "$small" "$big"; do
  python3 "$listing" "$pages" "L$pages.PRN"
  cat "L$pages.PRN" >/dev/null
  measure "$calvodir" --pdf "L$pages.PRN" "ours$pages.pdf" --paper a4
  ourUs=$us ourKib=$kib
  measure bash -c "enscript -q -B -f Courier11 -X latin1 --media=A4 -p - L$pages.PRN | ps2pdf -sPAPERSIZE=a4 - peer$pages.pdf"
  ourPages=$(pdfinfo "ours$pages.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  verdict=ok
  if [ "$ourKib" -gt 65536 ]; then verdict="MISSED (goal at most 64 MB)"; failed=1; fi
  perPage[$pages]=$((ourUs / pages))
  printf '%6d pages (%s in the PDF): calvodir %8.2f s, peak %7d KiB   enscript | ps2pdf %8.2f s, peak %7d KiB   time ratio %.2f   memory %s\n' \
    "$pages" "${ourPages:-?}" "$(ms "$ourUs" | awk '{print $1 / 1000}')" "$ourKib" \
    "$(ms "$us" | awk '{print $1 / 1000}')" "$kib" "$(awk -v a="$ourUs" -v b="$us" 'BEGIN {print a / b}')" "$verdict"
  rm -f "L$pages.PRN" "ours$pages.pdf" "peer$pages.pdf"
done
ratio=$(awk -v a="${perPage[$big]}" -v b="${perPage[$small]}" 'BEGIN {printf "%.2f", a / b}')
judge_ratio 1.25
echo "time a page: $(ms "${perPage[$small]}") ms at $small pages, $(ms "${perPage[$big]}") ms at $big pages, ratio $ratio (goal <= 1.25, linear): $verdict"
exit $failed
