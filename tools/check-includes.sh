#!/bin/sh
# The include rules the per-library include roots cannot enforce:
#   - only src/platform/ includes curses (or the terminal's term.h);
#   - no include walks up a folder with "..", which would leave any root.
# Usage: check-includes.sh SRC_DIR    (exit 1 and the lines at fault)
#        check-includes.sh --self-test (plants each fault, expects it found)
set -eu

check() {
  src=$1
  status=0
  # grep exits 1 when nothing matches, which is the good case.
  if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](n?cursesw?/)?(n?curses(w)?|term|panel|form|menu)\.h[>"]' \
       --include='*.h' --include='*.cpp' "$src" | grep -v "^$src/platform/"; then
    echo "check-includes: curses is included outside src/platform/" >&2
    status=1
  fi
  if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?\.\./' \
       --include='*.h' --include='*.cpp' "$src"; then
    echo "check-includes: an include walks out of its folder with .." >&2
    status=1
  fi
  return $status
}

if [ "${1-}" = "--self-test" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/platform" "$tmp/screen"
  echo '#include <curses.h>' > "$tmp/platform/terminal.cpp"
  echo '#include "screen/kit.h"' > "$tmp/screen/box.cpp"
  check "$tmp" > /dev/null 2>&1 || { echo "clean tree reported" >&2; exit 1; }
  for planted in '#include <ncursesw/curses.h>' '#include <curses.h>' '  #  include "term.h"' \
                 '#include "../catalog/records.h"' '#include "screen/../shell/program.h"'; do
    echo "$planted" > "$tmp/screen/bad.cpp"
    if check "$tmp" > /dev/null 2>&1; then
      echo "not found: $planted" >&2
      exit 1
    fi
  done
  rm "$tmp/screen/bad.cpp"
  echo "every planted include was found"
  exit 0
fi

check "$1"
