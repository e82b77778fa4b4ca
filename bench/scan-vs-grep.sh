#!/bin/bash
# The record scanner and the two searches against grep over the same
# records written one a line, side by side in one run, both files in the
# page cache:
#   scanner over 1,000,000 file records   vs  grep -c -F WORD    (goal <= 1.0)
#   file search for a rare word, 1M recs  vs  grep -c -F WORD    (goal <= 1.0)
#   disk search over 99,999 disk records  vs  grep -c -F WORD    (goal <= 1.0)
#   peak memory of the file and the disk search, above the same process idle  (goal < 16 MB)
# Each program runs RUNS times, turn about; the median wall time counts.
#
#   bench/scan-vs-grep.sh BUILD_DIR [RUNS]
# Exit status 1 when a goal is missed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_setup scan-vs-grep.sh scan 15 "$@"
scan="$build/bench/calvodir-scan"
make_needle_catalogues

compare() {  # name "our command" "peer command"
  local name=$1 ours=$2 peer="$3 || true" ourOut peerOut  # grep -c fails on no match
  ourOut=$(eval "$ours")
  peerOut=$(eval "$peer")
  time_pair "$ours" "$peer"
  judge_ratio 1.0
  printf '%-34s %8.2f ms  grep %8.2f ms  ratio %s  %s   [counts: ours %s, grep %s]\n' \
    "$name" "$(ms "$our_us")" "$(ms "$peer_us")" "$ratio" "$verdict" "$(echo $ourOut)" "$(echo $peerOut)"
}

echo "calvodir scans against grep ($(grep --version | head -1)), median of $runs runs each"
compare "scanner, 1,000,000 file records" "$scan records BIG" "grep -c -F NEEDLE BIG.FIL.lines"
compare "file search, 1,000,000 records" "$scan files BIG NEEDLE" "grep -c -F NEEDLE BIG.FIL.lines"
compare "disk search, 99,999 records" "$scan disks DISKS NEEDLE" "grep -c -F NEEDLE DISKS.DSK.lines"

idle=$(peak_kib "$scan" idle)
peakOf() {  # name "our command" "grep command"
  local search grepPeak above verdict
  search=$(peak_kib $2)
  grepPeak=$(peak_kib $3)
  above=$((search - idle))
  verdict=ok
  [ "$above" -lt 16384 ] || { verdict="MISSED (goal under 16384 KiB)"; failed=1; }
  printf 'peak memory of the %s: %d KiB, idle %d KiB, above idle %d KiB  %s   [grep %d KiB]\n' \
    "$1" "$search" "$idle" "$above" "$verdict" "$grepPeak"
}
peakOf "file search" "$scan files BIG NEEDLE" "grep -c -F NEEDLE BIG.FIL.lines"
peakOf "disk search" "$scan disks DISKS NEEDLE" "grep -c -F NEEDLE DISKS.DSK.lines"
exit $failed
