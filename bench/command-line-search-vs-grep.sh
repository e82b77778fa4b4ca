#!/bin/bash
# The search from the shell, plain output to /dev/null, whole process
# against grep over the same records written one a line, side by side in
# one run, the files in the page cache:
#   calvodir BIG F NEEDLE, 1,000,000 file records  vs  grep -c -F NEEDLE  (goal <= 1.0)
#   calvodir DISKS D NEEDLE, 99,999 disk records   vs  grep -c -F NEEDLE  (goal <= 1.0)
#   peak resident memory of either search                                (goal < 8 MB)
# grep counts (-c) because with its output on /dev/null it stops at the
# first match. A row with "[", on every file line, shows the cost of
# writing a million lines; it has no goal, grep only counting there.
# Each program runs RUNS times, turn about; the median wall time counts.
#
#   bench/command-line-search-vs-grep.sh BUILD_DIR [RUNS]
# Exit status 1 when a goal is missed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_setup command-line-search-vs-grep.sh cmdline 11 "$@"
make_needle_catalogues

compare() {  # name goal(yes/no) "our command, output to /dev/null" "peer command"
  local name=$1 goal=$2 ours=$3 peer=$4 ourCount peerCount
  ourCount=$(eval "${ours% >*}" | wc -l || true)
  peerCount=$(eval "$peer" || true)
  # A search that finds nothing, or grep counting none, is no failure here.
  time_pair "$ours || true" "$peer || true"
  verdict="(no goal)"
  [ "$goal" != yes ] || judge_ratio 1.0
  printf '%-40s %8.2f ms  grep %8.2f ms  ratio %s  %s   [lines out %s, grep count %s]\n' \
    "$name" "$(ms "$our_us")" "$(ms "$peer_us")" "$ratio" "$verdict" "$(echo $ourCount)" "$(echo $peerCount)"
}

echo "calvodir NAME D|F WORD, plain output, against $(grep --version | head -1); median of $runs runs"
compare "file search, 1,000,000 records" yes "$calvodir BIG F NEEDLE >/dev/null" "grep -c -F NEEDLE BIG.FIL.lines"
compare "disk search, 99,999 records" yes "$calvodir DISKS D NEEDLE >/dev/null" "grep -c -F NEEDLE DISKS.DSK.lines"
compare "file search, every line matches" no "$calvodir BIG F [ >/dev/null" "grep -c -F [ BIG.FIL.lines"

for search in "BIG F NEEDLE" "DISKS D NEEDLE" "BIG F ["; do
  # shellcheck disable=SC2086
  kib=$(peak_kib "$calvodir" $search || true)
  verdict=ok
  [ "$kib" -lt 8192 ] || { verdict="MISSED (goal under 8192 KiB)"; failed=1; }
  printf 'peak resident memory of calvodir %-16s %6d KiB  %s\n' "$search" "$kib" "$verdict"
done
printf 'peak resident memory of grep -c -F over BIG.FIL.lines %6d KiB\n' "$(peak_kib grep -c -F NEEDLE BIG.FIL.lines)"
exit $failed
