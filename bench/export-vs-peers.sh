#!/bin/bash
# calvodir --export and --duplicates against the text tools doing the same
# work over the same generated catalogue, side by side in one run, both in
# the page cache, every output to a file:
#   --export (CSV) of 999,900 file records  vs  awk cutting the same fields of every file line  (goal <= 1.0)
#   --export --format json, the same        vs  awk writing the same fields as JSON objects     (goal <= 1.0)
#   --duplicates                            vs  sort | uniq -d of the key lines                 (goal <= 2.0)
#   peak memory: export under 32 MB, duplicates under 128 MB (/usr/bin/time -v)
# The export is one pass over the records, so its peer is one pass too
# (awk, cutting disk number, name, size, date, time and attributes out of
# each record line); finding duplicates needs a sort, so its peer sorts.
# The key lines (name and size, date, time: columns 1-25, 35-44, 50-57)
# are cut out beforehand, so that peer is timed on its sort alone.
# Each program runs RUNS times, turn about; the median wall time counts.
#
#   bench/export-vs-peers.sh BUILD_DIR [RUNS]
# Exit status 1 when a goal is missed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_setup export-vs-peers.sh export 7 "$@"

# 9,999 disks of 100 files, every 50th removed, every 25th a copy of the one before.
"$make_catalog" . BIG 9999 100 --seed 7 --removed-every 50 --copy-every 25 --typical-names --lines >/dev/null
cut -c1-25,35-44,50-57 BIG.FIL.lines >BIG.keys
cat ./* >/dev/null  # into the page cache

csvCut='{print substr($0,68,7) "," substr($0,1,12) "," substr($0,14,12) "," substr($0,35,10) "," substr($0,50,8) "," substr($0,61,6)}'
jsonCut='{printf "{\"disk\":%d,\"name\":\"%s\",\"size\":%d,\"date\":\"%s\",\"time\":\"%s\",\"attributes\":\"%s\"}\n", substr($0,68,7), substr($0,1,12), substr($0,14,12), substr($0,35,10), substr($0,50,8), substr($0,61,6)}'

compare() {  # name goal "our command" "peer command" ourPeakGoalKiB
  local name=$1 goal=$2 ours=$3 peer=$4 peakGoal=$5 ourPeak peerPeak
  time_pair "$ours" "$peer"
  # Through bash -c: the peer is a pipeline; the peak is its largest process.
  ourPeak=$(peak_kib bash -c "$ours")
  peerPeak=$(peak_kib bash -c "$peer")
  judge_ratio "$goal"
  [ "$ourPeak" -lt "$peakGoal" ] || { verdict="$verdict, MEMORY MISSED (goal under $peakGoal KiB)"; failed=1; }
  pair_row "$name" "peer" | sed "s/\$/   [peak $ourPeak KiB, peer $peerPeak KiB]/"
}

echo "calvodir --export/--duplicates, 999,900 file records, against $(awk -W version 2>&1 | head -1) and $(sort --version | head -1); median of $runs"
compare "--export (CSV)" 1.0 "$calvodir --export BIG" "awk '$csvCut' BIG.FIL.lines" 32768
compare "--export --format json" 1.0 "$calvodir --export BIG --format json" "awk '$jsonCut' BIG.FIL.lines" 32768
compare "--duplicates" 2.0 "$calvodir --duplicates BIG" "sort BIG.keys | uniq -d" 131072
echo "duplicate groups: ours $("$calvodir" --duplicates BIG | grep -c ' disks$'), uniq -d $(sort BIG.keys | uniq -d | wc -l)"
exit $failed
