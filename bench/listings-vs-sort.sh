#!/bin/bash
# The catalogue listings against LC_ALL=C sort of the same records written
# one a line, side by side in one run, the files in the page cache; every
# listing is printed to a file through the printer stream, as a user's
# CALVODIR_PRINTER file would be:
#   by file name, 1,000,000 file records (letter passes)  vs  sort   (goal <= 1.5)
#   by disk number with files, the same catalogue          vs  sort   (goal <= 1.5)
#   by disk name, 99,999 disks (letter passes)  vs  sort of the names (goal <= 1.5)
#   peak resident memory of the listing by file name                  (goal < 64 MB)
# Each program runs RUNS times, turn about; the median wall time counts.
#
#   bench/listings-vs-sort.sh BUILD_DIR [RUNS]
# Exit status 1 when a goal is missed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_setup listings-vs-sort.sh list 5 "$@"
list="$build/bench/calvodir-list"
export CALVODIR_PRINTER="$work/listing.prn"

# 1000 disks of 1000 files, some removed.
"$make_catalog" . BIG 1000 1000 --seed 7 --removed-every 50 --lines >/dev/null
# 99,999 disks without files, some removed, some gaps.
"$make_catalog" . DISKS 99999 0 --seed 9 --removed-every 40 --gap-every 97 --lines >/dev/null
# The peer sorts what the listing sorts: the names are the first 45
# characters of a disk record (number and name).
cut -c6-45 DISKS.DSK.lines >DISKS.names
cat ./* >/dev/null  # into the page cache

compare() {  # name "our command" "peer command"
  local name=$1 printed
  time_pair "$2" "$3" 'rm -f "$CALVODIR_PRINTER"'
  printed=$(wc -c <"$CALVODIR_PRINTER")
  judge_ratio 1.5
  printf '%-40s %9.1f ms  sort %9.1f ms  ratio %s  %s   [%s bytes printed]\n' \
    "$name" "$(ms "$our_us")" "$(ms "$peer_us")" "$ratio" "$verdict" "$printed"
}

echo "calvodir listings against $(sort --version | head -1), median of $runs runs each"
compare "by file name, 1,000,000 file records" "$list file-name BIG" "sort BIG.FIL.lines"
compare "by disk number with files, same" "$list disk-number BIG" "sort BIG.FIL.lines"
compare "by disk name, 99,999 disks" "$list disk-name DISKS" "sort DISKS.names"

rm -f "$CALVODIR_PRINTER"
listing=$(peak_kib "$list" file-name BIG)
sortPeak=$(peak_kib sort BIG.FIL.lines)
verdict=ok
[ "$listing" -lt 65536 ] || { verdict="MISSED (goal under 65536 KiB)"; failed=1; }
printf 'peak resident memory, listing by file name: %d KiB  %s   [sort %d KiB]\n' "$listing" "$verdict" "$sortPeak"
exit $failed
