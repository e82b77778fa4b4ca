#!/bin/bash
# The screen's scans against grep over the same records written one a line,
# side by side in one run, both files in the page cache. The scans run as
# calvodir-scan, one process each (the scan as the search screen runs it,
# without the screen); what counts is the CPU time (user and system):
#   scanner, every one of 999,900 file records     vs  grep -c -F QZJX          (goal <= 1.0)
#   file search for a rare word (QZJX, 9 lines)    vs  grep -c -F -m 1000 WORD  (goal <= 1.0)
#   disk search for a rare word (NEEDLE, 96 disks) vs  grep -c -F -m 1000 WORD  (goal <= 1.0)
#   the other words of the table, file and disk    vs  the same                 (no goal)
#   peak memory of the file and the disk search, above the same process idle    (goal < 16 MB)
# The screen stops at its 1000th match, so grep stops at its 1000th line
# (-m 1000): the same work. The words: a rare one of 4 letters (9 lines), a
# common extension, one letter, 12 letters, and one on every line; on the
# disks a rare word (96 disks) and one on every disk. Only a rare word makes
# the scan read the whole file; the others reach the 1000th match within
# the first few thousand records, about a millisecond of work, and are
# shown without a goal. The read floor, `cat` of the record file to
# /dev/null, is printed beside them.
# The CPU time of each bare process (over an empty catalogue, an empty
# input) is taken off its figures. Each program runs RUNS times, turn
# about; the median counts.
#
#   bench/scan-vs-grep.sh BUILD_DIR [RUNS]
# Exit status 1 when a goal is missed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_setup scan-vs-grep.sh scan 15 "$@"
scan="$build/bench/calvodir-scan"
make_word_catalogues

# The CPU of the bare processes, over an empty catalogue and empty input,
# is taken off both: what is compared is the scan's.
: >EMPTY.DSK
: >EMPTY.FIL
cpu_pair "$scan files EMPTY QZJX" "grep -c -F QZJX /dev/null || true"
ourBase=$our_us peerBase=$peer_us

compare() {  # name goal "our command" "peer command"; goal "-": none
  local name=$1 goal=$2 ours=$3 peer="$4 || true" ourOut peerOut  # grep -c fails on no match
  ourOut=$(eval "$ours")
  peerOut=$(eval "$peer")
  cpu_pair "$ours" "$peer"
  our_us=$((our_us - ourBase)) peer_us=$((peer_us - peerBase))
  # Below the bare process's noise a figure has no ratio ("-").
  ratio=$(awk -v a="$our_us" -v b="$peer_us" 'BEGIN {if (a > 0 && b > 0) printf "%.2f", a / b; else printf "-"}')
  if [ "$goal" = - ]; then verdict="(no goal: stops at the 1000th match)"; elif [ "$ratio" = - ]; then verdict="MISSED (no figure above the noise)"; failed=1; else judge_ratio "$goal"; fi
  pair_row "$name" "grep" | sed "s/\$/   [counts: ours $(echo $ourOut), grep $(echo $peerOut)]/"
}

echo "The screen's scans against $(grep --version | head -1), CPU time, median of $runs runs each"
echo "bare processes: calvodir-scan $(ms "$ourBase") ms, grep $(ms "$peerBase") ms (taken off every figure below; spreads are of the whole process)"
echo "read floor: cat WORDS.FIL (999,900 file records) $(read_floor WORDS.FIL) ms, cat DISKS.DSK $(read_floor DISKS.DSK) ms (wall)"
compare "scanner, 999,900 file records" 1.0 "$scan records WORDS" "grep -c -F QZJX WORDS.FIL.lines"
for word in "${WORDS_TABLE[@]}"; do
  goal=-
  [ "$word" != QZJX ] || goal=1.0
  compare "file search for $word" "$goal" "$scan files WORDS '$word'" "grep -c -F -m 1000 -- '$word' WORDS.FIL.lines"
done
for word in NEEDLE /; do
  goal=-
  [ "$word" != NEEDLE ] || goal=1.0
  compare "disk search for $word, 99,999 disks" "$goal" "$scan disks DISKS '$word'" "grep -c -F -m 1000 -- '$word' DISKS.DSK.lines"
done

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
peakOf "file search" "$scan files WORDS QZJX" "grep -c -F QZJX WORDS.FIL.lines"
peakOf "disk search" "$scan disks DISKS NEEDLE" "grep -c -F NEEDLE DISKS.DSK.lines"
exit $failed
