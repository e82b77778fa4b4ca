#!/bin/bash
# The memory the interactive program keeps after its biggest jobs: its
# resident size at the main menu before them, then back at the main menu
# after a listing by file name of 999,900 file records (9999 disks of 100
# files, the format's ceiling of file records) and after a file search
# through the same catalogue. Goal: back at the menu within 2 times the
# resident size at the menu before. The program runs in a tmux pane,
# driven by its keys.
#
#   bench/memory-after-listing.sh BUILD_DIR
# Exit status 1 when the goal is missed, 2 when the program cannot be driven.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
build=$(cd "${1:?usage: memory-after-listing.sh BUILD_DIR}" && pwd)
idle_setup memory-after-listing "$build/calvodir" 1
"$build/bench/calvodir-make-catalog" "$folder" BIG 9999 100 --seed 7 --removed-every 50 \
  --plant-file NEEDLE.TXT --plant-file-every 1200 >/dev/null

keys() { tmux_ send-keys -t bench:0 "$@"; }
rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status"; }

# back_at_menu: waits until the main menu is all the pane shows again (the
# print menu and the listing's progress gone); a hang guard, 5 minutes.
back_at_menu() {
  local tries=0 screen
  for (( ; ; )); do
    screen=$(tmux_ capture-pane -p -t bench:0)
    if grep -qF '<Q>UIT' <<<"$screen" && ! grep -qE 'PRINT MENU|FILES!|SEARCH|Search' <<<"$screen"; then
      break
    fi
    tries=$((tries + 1))
    [ "$tries" -lt 3000 ] || { echo "memory-after-listing: the main menu never came back" >&2; exit 2; }
    sleep 0.1
  done
  sleep 1  # the press of the button that led here is over
}

start_program "CALVODIR_PRINTER='$folder/LISTING.PRN'"
wait_for_pane '<Q>UIT'
sleep 1
pid=$(program_pid)
atMenu=$(rss_kib)

keys p; wait_for_pane "Enter Database Name To Open"
keys BIG Enter; wait_for_pane "<D>atabase"
keys d; wait_for_pane "<F>ILENAME"
keys f
back_at_menu
afterListing=$(rss_kib)
lines=$(wc -l <"$folder/LISTING.PRN")

# A file search through every record, for a name on one file line in
# 1200: some 800 matches, under the match list's limit of 1000.
keys s; wait_for_pane "SEARCH FOR ?"
keys NEEDLE Enter; wait_for_pane "<M>AIN"
keys f; wait_for_pane "TO EXIT PRESS <ESC> KEY!!"
matches=$(tmux_ capture-pane -p -t bench:0 | awk '/FOUND/ {getline; gsub(/[^0-9]/, ""); print; exit}')
keys Escape; wait_for_pane "SEARCH FOR ?"
keys Escape
back_at_menu
afterSearch=$(rss_kib)

failed=0
verdict() {
  if awk -v a="$1" -v b="$atMenu" 'BEGIN {exit !(a > 2 * b)}'; then
    echo "MISSED (goal at most 2 x the menu's)"
    failed=1
  else
    echo ok
  fi
}
echo "resident memory of the interactive program, back at the main menu"
printf '%-46s %7d KiB\n' "at the main menu, before" "$atMenu"
printf '%-46s %7d KiB  %.2f x  %s\n' "after the listing by file name ($lines lines)" "$afterListing" \
  "$(awk -v a="$afterListing" -v b="$atMenu" 'BEGIN {print a / b}')" "$(verdict "$afterListing")"
printf '%-46s %7d KiB  %.2f x  %s\n' "after a file search ($matches matches)" "$afterSearch" \
  "$(awk -v a="$afterSearch" -v b="$atMenu" 'BEGIN {print a / b}')" "$(verdict "$afterSearch")"
exit "$failed"
