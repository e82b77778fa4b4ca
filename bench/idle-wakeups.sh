#!/bin/bash
# Wake-ups and CPU of calvodir while it waits, screen by screen, measured
# side by side with `top -d 1` (which wakes once a second) in the same run.
# Usage: bench/idle-wakeups.sh [path/to/calvodir] [seconds per screen]
# A wake-up is a voluntary context switch (/proc/PID/status): the process
# went to sleep and was woken again. Exits 1 when a waiting screen wakes
# more than twice a second or uses 1% of a core or more.
set -eu
. "$(dirname "$0")/lib.sh"
idle_setup idle-wakeups "$@"
command -v top >/dev/null || { echo "idle-wakeups: top (procps) is needed" >&2; exit 2; }

gzip -dc "$here/tools/samples/SAMPLE-A.IMG.gz" > "$folder/SAMPLE-A.IMG"
start_program "CALVODIR_DRIVE_A='$folder/SAMPLE-A.IMG'"
tmux_ new-window -d -t bench:1 "exec env TERM=tmux-256color top -d 1"

wait_for() {
  wait_for_pane "$@"
  sleep 2.5  # the press of the button that led here is over
}
keys() { tmux_ send-keys -t bench:0 "$@"; }

pid=$(program_pid)
toppid=$(tmux_ display-message -p -t bench:1 '#{pane_pid}')
hz=$(getconf CLK_TCK)

switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }

failed=0
printf '%-28s %12s %8s %12s %8s\n' "waiting screen" "wake-ups/s" "CPU %" "top wake/s" "ratio"
measure() {
  a=$(switches "$pid"); ta=$(switches "$toppid"); c=$(ticks "$pid")
  sleep "$seconds"
  b=$(switches "$pid"); tb=$(switches "$toppid"); d=$(ticks "$pid")
  line=$(awk -v n="$1" -v a="$a" -v b="$b" -v ta="$ta" -v tb="$tb" -v c="$c" -v d="$d" \
    -v hz="$hz" -v s="$seconds" 'BEGIN {
      w = (b - a) / s; t = (tb - ta) / s; cpu = (d - c) / hz / s * 100
      printf "%-28s %12.2f %8.2f %12.2f %8.2f %s", n, w, cpu, t, (t > 0 ? w / t : 0),
             (w > 2 || cpu >= 1) ? "MISSED" : "ok"
    }')
  echo "$line"
  case $line in *MISSED) failed=1 ;; esac
}

wait_for '<Q>UIT'
measure "main menu"
keys o; wait_for "Enter Database Name To Open"
measure "field editor (open dialog)"
keys BENCH Enter; wait_for "File Does Not Exist! Open It?"
measure "Y/N question"
keys y; sleep 1
keys a; wait_for "Add Disks To file"
measure "add-disks panel"
keys f; wait_for "<ESC> Key To Exit"
measure "disk editor"
keys Escape; wait_for "Add Disks To file"
keys a; wait_for "< PRESS ENTER TO EXIT >"
measure "disk information"
keys Enter; sleep 1
keys s; wait_for "TO EXIT PRESS <ESC> KEY!!"
measure "directory browser"
keys Escape

echo "(goal: at most 2 wake-ups a second and under 1% of one core at every waiting screen)"
exit "$failed"
