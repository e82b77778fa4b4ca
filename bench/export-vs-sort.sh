#!/bin/bash
# calvodir --export and --duplicates against the text tools over the same
# generated catalogue, side by side in one run, both in the page cache:
#   --export (CSV) of 1,000,000 file records   vs  LC_ALL=C sort of the file lines   (goal <= 2.0)
#   --export --format json, the same           vs  the same sort                     (goal <= 2.0)
#   --duplicates                               vs  sort | uniq -d of the key lines   (goal <= 2.0)
#   peak memory: export under 32 MB, duplicates under 128 MB (/usr/bin/time -v)
# The key lines (name and size, date, time: columns 1-25, 35-44, 50-57)
# are cut out beforehand, so the peer is timed on its sort alone.
#
#   bench/export-vs-sort.sh BUILD_DIR [RUNS]
# Exit status 1 when a goal is missed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_setup export-vs-sort.sh export 7 "$@"

# 1000 disks of 1000 files, every 50th removed, every 25th a copy of the one before.
"$make_catalog" . BIG 1000 1000 --seed 7 --removed-every 50 --copy-every 25 --lines >/dev/null
cut -c1-25,35-44,50-57 BIG.FIL.lines >BIG.keys
cat ./* >/dev/null  # into the page cache

compare() {  # name "our command" "peer command" ourPeakGoalKiB
  local name=$1 ours=$2 peer=$3 goal=$4 ourPeak peerPeak
  time_pair "$ours" "$peer"
  # Through bash -c: the peer is a pipeline; the peak is its largest process.
  ourPeak=$(peak_kib bash -c "$ours")
  peerPeak=$(peak_kib bash -c "$peer")
  judge_ratio 2.0
  [ "$ourPeak" -lt "$goal" ] || { verdict="$verdict, MEMORY MISSED (goal under $goal KiB)"; failed=1; }
  printf '%-24s %8.1f ms  peer %8.1f ms  ratio %s   peak %6d KiB (peer %6d KiB)  %s\n' \
    "$name" "$(ms "$our_us")" "$(ms "$peer_us")" "$ratio" "$ourPeak" "$peerPeak" "$verdict"
}

echo "calvodir --export/--duplicates against $(sort --version | head -1), 1,000,000 file records, median of $runs"
compare "--export (CSV)" "$calvodir --export BIG" "sort BIG.FIL.lines" 32768
compare "--export --format json" "$calvodir --export BIG --format json" "sort BIG.FIL.lines" 32768
compare "--duplicates" "$calvodir --duplicates BIG" "sort BIG.keys | uniq -d" 131072
echo "duplicate groups: ours $("$calvodir" --duplicates BIG | grep -c ' disks$'), uniq -d $(sort BIG.keys | uniq -d | wc -l)"
exit $failed
