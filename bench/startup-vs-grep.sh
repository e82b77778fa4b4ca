#!/bin/bash
# The program's start-up and exit, `calvodir --version`, against
# `grep --version`: RUNS pairs run in turn (A B A B), each process timed
# alone from the shell (fork, exec, the loader, exit); the median and the
# spread (10th to 90th percentile) of each side, the ratio of the medians
# (goal: at most 1.2) and the shared libraries each loads at start.
#
#   bench/startup-vs-grep.sh BUILD_DIR [RUNS]
# Exit status 1 when the goal is missed.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
bench_setup startup-vs-grep.sh startup 301 "$@"
grep=$(command -v grep)

# percentile P NUMBERS...: the P-th percentile of the whole numbers given.
percentile() {
  local p=$1
  shift
  printf '%s\n' "$@" | sort -n | awk -v p="$p" '{a[NR]=$1} END {i = int(NR * p / 100 + 0.5); if (i < 1) i = 1; print a[i]}'
}

ourTimes=()
peerTimes=()
for ((i = 0; i < runs; i++)); do
  # The clock is read in this shell: $(now) would time a fork of its own.
  t=${EPOCHREALTIME/./}; "$calvodir" --version >"$work/out"; ourTimes+=($((${EPOCHREALTIME/./} - t)))
  t=${EPOCHREALTIME/./}; "$grep" --version >"$work/out"; peerTimes+=($((${EPOCHREALTIME/./} - t)))
done
our_us=$(median "${ourTimes[@]}")
peer_us=$(median "${peerTimes[@]}")
ratio=$(ratio_of "$our_us" "$peer_us")
judge_ratio 1.2

# The objects the loader maps before main, the vDSO and the loader itself
# among them (ldd lists exactly those).
libraries() { ldd "$1" | wc -l; }

echo "calvodir --version against grep --version, $runs pairs in turn"
printf '%-20s median %6.2f ms  (10%%-90%%: %.2f-%.2f ms)  %2d objects mapped at start\n' \
  "calvodir --version" "$(ms "$our_us")" "$(ms "$(percentile 10 "${ourTimes[@]}")")" \
  "$(ms "$(percentile 90 "${ourTimes[@]}")")" "$(libraries "$calvodir")"
printf '%-20s median %6.2f ms  (10%%-90%%: %.2f-%.2f ms)  %2d objects mapped at start\n' \
  "grep --version" "$(ms "$peer_us")" "$(ms "$(percentile 10 "${peerTimes[@]}")")" \
  "$(ms "$(percentile 90 "${peerTimes[@]}")")" "$(libraries "$grep")"
echo "start-up ratio $ratio (goal <= 1.2): $verdict"
exit $failed
