#!/bin/bash
# --find, text output to a file, whole process against grep -c -E over the
# same file records written one a line, side by side in one run, the files
# in the page cache. The catalogue is BIG of lib.sh: 999,900 file records
# with the names users' disks hold, one in 100,003 named QZJX.DAT, some
# disks removed.
#   --find BIG 'QZJX.*'             vs  grep -c -E '^QZJX\.[^ ]* '            (goal <= 1.0)
#   --find BIG '*.TXT'              vs  grep -c -E '^[^ .]*\.TXT '            (goal <= 1.0)
#   --find BIG 'LETTER??.DOC'       vs  grep -c -E '^LETTER[^ .]{0,2}\.DOC '  (goal <= 1.0)
#   --find BIG '?*.?X?' --size 0-999  vs  the same test as one regex        (goal <= 1.0)
#   --find BIG '*.*' --attr H --date 1990-1995
#                                   vs  the same test as one regex            (goal <= 1.0)
#   peak resident memory of --find                                           (goal < 16 MB)
# grep counts (-c), since with its output on /dev/null it stops at the
# first match; it also counts the disks' label lines, which --find gives
# only with --attr V, so the counts differ a little. The wildcard and the filters
# are what --find does beyond the fixed-text search of NAME F WORD; grep
# -E is the peer that matches a pattern over every line too.
# Each program runs RUNS times, turn about; the median wall time counts.
#
#   bench/find-vs-grep.sh BUILD_DIR [RUNS]
# Exit status 1 when a goal is missed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_setup find-vs-grep.sh find 11 "$@"
make_needle_catalogues

compare() {  # name "our arguments after --find" "grep -E pattern"
  local name=$1 ours="$calvodir --find $2 >/dev/null" peer="grep -c -E '$3' BIG.FIL.lines" ourCount peerCount
  ourCount=$(eval "${ours% >*}" | wc -l || true)
  peerCount=$(eval "$peer" || true)
  # Nothing found is exit 1, no failure here.
  time_pair "$ours || true" "$peer || true"
  judge_ratio 1.0
  pair_row "$name" grep
  printf '%44s found %s, grep count %s\n' "" "$(echo $ourCount)" "$(echo $peerCount)"
}

echo "calvodir --find over 999,900 file records, text output, against $(grep --version | head -1) -c -E; median of $runs runs"
compare "QZJX.* (one name in 100,003)" "BIG 'QZJX.*'" '^QZJX\.[^ ]* '
compare "*.TXT (every name tested)" "BIG '*.TXT'" '^[^ .]*\.TXT '
compare "LETTER??.DOC (? at the end of a part)" "BIG 'LETTER??.DOC'" '^LETTER[^ .]{0,2}\.DOC '
compare "?*.?X? --size 0-999 (no letter to start on)" "BIG '?*.?X?' --size 0-999" \
  '^[^ .]+\.[^ .]X[^ .]? +[0-9]{1,3} Bytes'
compare "*.* --attr H --date 1990-1995" "BIG '*.*' --attr H --date 1990-1995" \
  '^.{34}[0-9]{2}-[0-9]{2}-(199[0-5]).{15}\[....H.\]'

kib=$(peak_kib "$calvodir" --find BIG '*.TXT' || true)
verdict=ok
[ "$kib" -lt 16384 ] || { verdict="MISSED (goal under 16384 KiB)"; failed=1; }
printf 'peak resident memory of calvodir --find BIG *.TXT  %6d KiB  %s\n' "$kib" "$verdict"
exit $failed
