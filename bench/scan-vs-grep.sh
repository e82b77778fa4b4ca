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
build=$(cd "${1:?usage: scan-vs-grep.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-15}
make_catalog="$build/bench/calvodir-make-catalog"
scan="$build/bench/calvodir-scan"
work=$(mktemp -d "${TMPDIR:-/tmp}/calvodir-scan.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C  # grep reads bytes, as the scans do

# 1000 disks of 1000 files; one file in 10,000 is the needle, some disks removed.
"$make_catalog" . BIG 1000 1000 --seed 7 --removed-every 50 --plant-file NEEDLE.TXT --plant-file-every 10000 --lines >/dev/null
# 99,999 disks without files; one in 1001 has the word in its description.
"$make_catalog" . DISKS 99999 0 --seed 9 --removed-every 40 --gap-every 97 --plant-disk "HAYSTACK NEEDLE" --plant-disk-every 1001 --lines >/dev/null
cat ./* >/dev/null  # into the page cache

now() { echo "${EPOCHREALTIME/./}"; }
# median of the microsecond figures given
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

failed=0
compare() {  # name goal "our command" "peer command"
  local name=$1 ours=$2 peer=$3 i t a b ourTimes=() peerTimes=() ourOut peerOut
  ourOut=$(eval "$ours")
  peerOut=$(eval "$peer" || true)
  for ((i = 0; i < runs; i++)); do
    # Not to /dev/null: grep notices that and stops at the first match.
    t=$(now); eval "$ours" >"$work/out"; ourTimes+=($(($(now) - t)))
    t=$(now); eval "$peer" >"$work/out" || true; peerTimes+=($(($(now) - t)))
  done
  a=$(median "${ourTimes[@]}")
  b=$(median "${peerTimes[@]}")
  ratio=$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')
  verdict=ok
  awk -v r="$ratio" 'BEGIN {exit !(r > 1.0)}' && { verdict="MISSED (goal 1.0)"; failed=1; }
  printf '%-34s %8.2f ms  grep %8.2f ms  ratio %s  %s   [counts: ours %s, grep %s]\n' \
    "$name" "$(awk -v a="$a" 'BEGIN {print a / 1000}')" "$(awk -v b="$b" 'BEGIN {print b / 1000}')" \
    "$ratio" "$verdict" "$(echo $ourOut)" "$(echo $peerOut)"
}

echo "calvodir scans against grep ($(grep --version | head -1)), median of $runs runs each"
compare "scanner, 1,000,000 file records" "$scan records BIG" "grep -c -F NEEDLE BIG.FIL.lines"
compare "file search, 1,000,000 records" "$scan files BIG NEEDLE" "grep -c -F NEEDLE BIG.FIL.lines"
compare "disk search, 99,999 records" "$scan disks DISKS NEEDLE" "grep -c -F NEEDLE DISKS.DSK.lines"

peak() { /usr/bin/time -v "$@" 2>&1 >"$work/out" | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'; }
idle=$(peak "$scan" idle)
peakOf() {  # name "our command" "grep command"
  local search grepPeak above verdict
  search=$(peak $2)
  grepPeak=$(peak $3)
  above=$((search - idle))
  verdict=ok
  [ "$above" -lt 16384 ] || { verdict="MISSED (goal under 16384 KiB)"; failed=1; }
  printf 'peak memory of the %s: %d KiB, idle %d KiB, above idle %d KiB  %s   [grep %d KiB]\n' \
    "$1" "$search" "$idle" "$above" "$verdict" "$grepPeak"
}
peakOf "file search" "$scan files BIG NEEDLE" "grep -c -F NEEDLE BIG.FIL.lines"
peakOf "disk search" "$scan disks DISKS NEEDLE" "grep -c -F NEEDLE DISKS.DSK.lines"
exit $failed
