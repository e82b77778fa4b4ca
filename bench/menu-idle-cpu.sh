#!/bin/sh
# CPU use of calvodir idling at the main menu, in percent of one core.
# Usage: bench/menu-idle-cpu.sh [path/to/calvodir] [seconds]
# Builds nothing: give the binary, or build build/calvodir first.
# Exits 1 when the idle program uses 1% or more.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$here/build/calvodir}
seconds=${2:-5}
[ -x "$binary" ] || { echo "menu-idle-cpu: no program at $binary (build it first)" >&2; exit 2; }
command -v tmux >/dev/null || { echo "menu-idle-cpu: tmux is needed" >&2; exit 2; }
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

socket=calvodir-bench-$$
folder=$(mktemp -d)
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() { tmux_ kill-server 2>/dev/null || true; rm -rf "$folder"; }
trap cleanup EXIT INT TERM

tmux_ new-session -d -x 80 -y 25 -s bench -c "$folder" \
  "exec env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '$binary'"

# The menu is up once its last button shows (a hang guard, not a timing).
tries=0
until tmux_ capture-pane -p -t bench 2>/dev/null | grep -q '<Q>UIT'; do
  tries=$((tries + 1))
  [ "$tries" -lt 200 ] || { echo "menu-idle-cpu: the menu never appeared" >&2; exit 2; }
  sleep 0.05
done

pid=$(tmux_ display-message -p -t bench '#{pane_pid}')
[ "$(cat "/proc/$pid/comm")" = calvodir ] || { echo "menu-idle-cpu: pane runs $(cat "/proc/$pid/comm"), not calvodir" >&2; exit 2; }
ticks() { # utime + stime, fields 14 and 15 after the command name
  sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'
}
hz=$(getconf CLK_TCK)
start=$(ticks)
sleep "$seconds"
end=$(ticks)

awk -v a="$start" -v b="$end" -v hz="$hz" -v s="$seconds" 'BEGIN {
  pct = (b - a) / hz / s * 100
  printf "calvodir idle at the menu: %.2f%% of one core over %d s (%d ticks; target < 1%%)\n", pct, s, b - a
  exit (pct >= 1) ? 1 : 0
}'
