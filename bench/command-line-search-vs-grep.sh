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
build=$(cd "${1:?usage: command-line-search-vs-grep.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-11}
calvodir="$build/calvodir"
make_catalog="$build/bench/calvodir-make-catalog"
work=$(mktemp -d "${TMPDIR:-/tmp}/calvodir-cmdline.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C

"$make_catalog" . BIG 1000 1000 --seed 7 --removed-every 50 --plant-file NEEDLE.TXT --plant-file-every 10000 --lines >/dev/null
"$make_catalog" . DISKS 99999 0 --seed 9 --removed-every 40 --gap-every 97 --plant-disk "HAYSTACK NEEDLE" --plant-disk-every 1001 --lines >/dev/null
cat ./* >/dev/null  # into the page cache

now() { echo "${EPOCHREALTIME/./}"; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

failed=0
compare() {  # name goal(yes/no) "our command" "peer command" "our count" "peer count"
  local name=$1 goal=$2 ours=$3 peer=$4 i t a b ourTimes=() peerTimes=()
  local ourCount peerCount
  ourCount=$(eval "${ours% >*}" | wc -l || true)
  peerCount=$(eval "$peer" || true)
  for ((i = 0; i < runs; i++)); do
    t=$(now); eval "$ours" || true; ourTimes+=($(($(now) - t)))
    t=$(now); eval "$peer" >"$work/out" || true; peerTimes+=($(($(now) - t)))
  done
  a=$(median "${ourTimes[@]}")
  b=$(median "${peerTimes[@]}")
  ratio=$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')
  verdict="(no goal)"
  if [ "$goal" = yes ]; then
    verdict=ok
    awk -v r="$ratio" 'BEGIN {exit !(r > 1.0)}' && { verdict="MISSED (goal 1.0)"; failed=1; }
  fi
  printf '%-40s %8.2f ms  grep %8.2f ms  ratio %s  %s   [lines out %s, grep count %s]\n' \
    "$name" "$(awk -v a="$a" 'BEGIN {print a / 1000}')" "$(awk -v b="$b" 'BEGIN {print b / 1000}')" \
    "$ratio" "$verdict" "$(echo $ourCount)" "$(echo $peerCount)"
}

echo "calvodir NAME D|F WORD, plain output, against $(grep --version | head -1); median of $runs runs"
compare "file search, 1,000,000 records" yes "$calvodir BIG F NEEDLE >/dev/null" "grep -c -F NEEDLE BIG.FIL.lines"
compare "disk search, 99,999 records" yes "$calvodir DISKS D NEEDLE >/dev/null" "grep -c -F NEEDLE DISKS.DSK.lines"
compare "file search, every line matches" no "$calvodir BIG F [ >/dev/null" "grep -c -F [ BIG.FIL.lines"

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'; }
for search in "BIG F NEEDLE" "DISKS D NEEDLE" "BIG F ["; do
  # shellcheck disable=SC2086
  kib=$(peak "$calvodir" $search || true)
  verdict=ok
  [ "$kib" -lt 8192 ] || { verdict="MISSED (goal under 8192 KiB)"; failed=1; }
  printf 'peak resident memory of calvodir %-16s %6d KiB  %s\n' "$search" "$kib" "$verdict"
done
printf 'peak resident memory of grep -c -F over BIG.FIL.lines %6d KiB\n' "$(peak grep -c -F NEEDLE BIG.FIL.lines)"
exit $failed
