#!/bin/bash
# CPU use of calvodir idling at the main menu, in percent of one core.
# Usage: bench/menu-idle-cpu.sh [path/to/calvodir] [seconds]
# Builds nothing: give the binary, or build build/calvodir first.
# Exits 1 when the idle program uses 1% or more.
set -eu
. "$(dirname "$0")/lib.sh"
idle_setup menu-idle-cpu "$@"
start_program

wait_for_pane '<Q>UIT'  # the menu is up once its last button shows
pid=$(program_pid)
hz=$(getconf CLK_TCK)
start=$(ticks "$pid")
sleep "$seconds"
end=$(ticks "$pid")

awk -v a="$start" -v b="$end" -v hz="$hz" -v s="$seconds" 'BEGIN {
  pct = (b - a) / hz / s * 100
  printf "calvodir idle at the menu: %.2f%% of one core over %d s (%d ticks; target < 1%%)\n", pct, s, b - a
  exit (pct >= 1) ? 1 : 0
}'
