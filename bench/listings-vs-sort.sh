#!/bin/bash
# The catalogue listings against the text tools doing the same work over
# the same records written one a line, side by side in one run, the files
# in the page cache. Every listing is printed to a file through the printer
# stream, as a user's CALVODIR_PRINTER file would be, which syncs the file
# at the end of the job; so every peer writes its lines to a file and syncs
# it too (`sync FILE`):
#   by file name, 999,900 file records (letter passes)  vs  LC_ALL=C sort of the records  (goal <= 1.0)
#   by disk number with files, the same catalogue        vs  cut -c1-67, a linear pass     (goal <= 1.5)
#   by disk name, 99,999 disks (letter passes)           vs  LC_ALL=C sort of the names    (goal <= 1.0)
#   peak resident memory of the listing by file name                                      (goal < 64 MB)
# The listing by disk name is also printed to /dev/null (no write, no
# sync), which shows what the writing and syncing of its 23 MB cost.
# Each program runs RUNS times, turn about; the median wall time counts.
#
#   bench/listings-vs-sort.sh BUILD_DIR [RUNS]
# Exit status 1 when a goal is missed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_setup listings-vs-sort.sh list 7 "$@"
list="$build/bench/calvodir-list"
export CALVODIR_PRINTER="$work/listing.prn"

# 9,999 disks of 100 files (the format holds 999,999 file records), some removed.
"$make_catalog" . BIG 9999 100 --seed 7 --removed-every 50 --typical-names --lines >/dev/null
# 99,999 disks without files, some removed, some gaps.
"$make_catalog" . DISKS 99999 0 --seed 9 --removed-every 40 --gap-every 97 --lines >/dev/null
# The peer sorts what the listing sorts: the names are the first 45
# characters of a disk record (number and name).
cut -c6-45 DISKS.DSK.lines >DISKS.names
cat ./* >/dev/null  # into the page cache

compare() {  # name goal "our command" "peer command"
  local name=$1 goal=$2 printed
  time_pair "$3" "$4; sync '$work/out'" 'rm -f "$CALVODIR_PRINTER"'
  printed=$(wc -c <"$CALVODIR_PRINTER")
  judge_ratio "$goal"
  pair_row "$name" "peer" | sed "s/\$/   [$printed bytes printed]/"
}

echo "calvodir listings to a synced file against $(sort --version | head -1) and cut, writing and syncing theirs; median of $runs runs"
compare "by file name, 999,900 file records" 1.0 "$list file-name BIG" "sort BIG.FIL.lines"
compare "by disk number with files, same" 1.5 "$list disk-number BIG" "cut -c1-67 BIG.FIL.lines"
compare "by disk name, 99,999 disks" 1.0 "$list disk-name DISKS" "sort DISKS.names"
time_pair "CALVODIR_PRINTER=/dev/null $list disk-name DISKS" "sort DISKS.names; sync '$work/out'"
verdict="(no goal: what writing and syncing the listing costs)"
pair_row "by disk name, printed to /dev/null" "sort"

rm -f "$CALVODIR_PRINTER"
listing=$(peak_kib "$list" file-name BIG)
sortPeak=$(peak_kib sort BIG.FIL.lines)
verdict=ok
[ "$listing" -lt 65536 ] || { verdict="MISSED (goal under 65536 KiB)"; failed=1; }
printf 'peak resident memory, listing by file name: %d KiB  %s   [sort %d KiB]\n' "$listing" "$verdict" "$sortPeak"
exit $failed
