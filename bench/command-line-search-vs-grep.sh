#!/bin/bash
# The search from the shell (`calvodir NAME F|D WORD`, plain output, the
# whole process) against `grep -a -F WORD` over the same records written
# one a line, both writing their lines to a file, side by side in one run,
# the files in the page cache:
#   file search, 999,900 file records, a table of words        (goal <= 1.0 each)
#   disk search, 99,999 disk records, a rare word and one on every disk
#                                                              (goal <= 1.0 each)
#   file search, a typical collection: 500 disks of 30 files   (goal <= 1.2)
#   peak resident memory of each search                        (goal < 8 MB)
# The words are those of scan-vs-grep.sh: a rare one of 4 letters, a
# common extension, one letter, 12 letters, one on every line. We write
# each file line converted to UTF-8 after three blanks, grep the record as
# it is; a disk we list on two lines, grep on one. The read floor (`cat`
# of the record file to /dev/null) is printed beside them.
# Each program runs RUNS times, turn about; the median wall time counts.
#
#   bench/command-line-search-vs-grep.sh BUILD_DIR [RUNS]
# Exit status 1 when a goal is missed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_setup command-line-search-vs-grep.sh cmdline 11 "$@"
make_word_catalogues
"$make_catalog" . TYPICAL 500 30 --seed 3 --typical-names --lines >/dev/null
cat TYPICAL.* >/dev/null

compare() {  # name goal "our command" "peer command"
  local name=$1 goal=$2 ours="$3 || true" peer="$4 || true" ourLines peerLines
  # A search that finds nothing, or grep finding none, is no failure here.
  ourLines=$(eval "$ours" | wc -l)
  peerLines=$(eval "$peer" | wc -l)
  time_pair "$ours" "$peer"
  judge_ratio "$goal"
  pair_row "$name" "grep -a -F" | sed "s/\$/   [lines: ours $ourLines, grep $peerLines]/"
}

echo "calvodir NAME D|F WORD, plain output to a file, against $(grep --version | head -1) writing its lines; median of $runs runs"
echo "read floor: cat WORDS.FIL (999,900 file records) $(read_floor WORDS.FIL) ms, cat DISKS.DSK $(read_floor DISKS.DSK) ms, cat TYPICAL.FIL $(read_floor TYPICAL.FIL) ms"
for word in "${WORDS_TABLE[@]}"; do
  compare "file search for $word, 999,900 records" 1.0 "$calvodir WORDS F '$word'" "grep -a -F -- '$word' WORDS.FIL.lines"
done
for word in NEEDLE /; do
  compare "disk search for $word, 99,999 disks" 1.0 "$calvodir DISKS D '$word'" "grep -a -F -- '$word' DISKS.DSK.lines"
done
compare "file search for README, 500 x 30 files" 1.2 "$calvodir TYPICAL F README" "grep -a -F README TYPICAL.FIL.lines"

for search in "WORDS F QZJX" "DISKS D NEEDLE" "WORDS F ["; do
  # shellcheck disable=SC2086
  kib=$(peak_kib "$calvodir" $search || true)
  verdict=ok
  [ "$kib" -lt 8192 ] || { verdict="MISSED (goal under 8192 KiB)"; failed=1; }
  printf 'peak resident memory of calvodir %-16s %6d KiB  %s\n' "$search" "$kib" "$verdict"
done
printf 'peak resident memory of grep -a -F [ over WORDS.FIL.lines %6d KiB\n' "$(peak_kib grep -a -F [ WORDS.FIL.lines)"
exit $failed
