#!/bin/sh
# Every symbol the project's libraries define for the linker lives in
# namespace calvo, so that no name of ours can meet another library's (or
# another of ours) in the one binary. nm lists the external symbols each
# archive defines; the compiler's own (names that begin with "__", such as
# the sanitizer's ODR markers) and the type data of our own classes pass.
# Usage: check-namespace.sh ARCHIVE...   (exit 1 and the symbols at fault)
set -eu
status=0
for archive in "$@"; do
  if ! listing=$(nm -C --defined-only --extern-only "$archive" 2>/dev/null); then
    echo "check-namespace: cannot read $archive" >&2
    exit 2
  fi
  # Code, data, read-only data and bss: the kinds a name of ours is given.
  outside=$(printf '%s\n' "$listing" | awk '$2 ~ /^[TDBR]$/' | cut -d' ' -f3- |
    grep -vE '^(calvo::|(vtable|typeinfo|typeinfo name|VTT|guard variable) for calvo::|__)' || true)
  if [ -n "$outside" ]; then
    printf '%s\n' "$outside" | sed "s|^|$archive: |"
    status=1
  fi
done
[ $status -eq 0 ] || echo "check-namespace: symbols defined outside namespace calvo" >&2
exit $status
