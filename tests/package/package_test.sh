#!/bin/bash
# The Debian package of this build tree: what it holds, and that what it
# installs runs (unpacked with dpkg -x into a scratch root, no dpkg -i).
#
#   tests/package/package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/calvodir-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Every step has a deadline: a stuck tool fails the test, never hangs it.
timeout 120 cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack could not make the package"; }
deb=$(ls "$scratch"/out/calvodir_*.deb)

# The files it installs: the program, its manual page, its completion, and
# the copyright and changelog Debian's policy asks for, all under /usr, and
# nothing else.
timeout 30 dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort >"$scratch/files"
printf '%s\n' ./usr/bin/calvodir ./usr/share/bash-completion/completions/calvodir \
  ./usr/share/doc/calvodir/changelog.gz ./usr/share/doc/calvodir/copyright \
  ./usr/share/man/man1/calvodir.1.gz >"$scratch/expected"
diff -u "$scratch/expected" "$scratch/files" || fail "the package holds other files than these"
[ "$(timeout 30 dpkg-deb -f "$deb" Package)" = calvodir ] || fail "Package is not calvodir"
[ "$(timeout 30 dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
timeout 30 dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "Depends does not name the libraries"
# --pdf draws with the DejaVu fonts.
timeout 30 dpkg-deb -f "$deb" Recommends | grep -qw 'fonts-dejavu-core' ||
  fail "Recommends does not name the fonts --pdf needs"
# Where lintian is installed (it is not needed to build or test), it finds
# no error and no warning.
if command -v lintian >/dev/null; then
  timeout 240 lintian --allow-root "$deb" >"$scratch/lintian" 2>&1 || true
  if grep -q '^[EW]: ' "$scratch/lintian"; then cat "$scratch/lintian" >&2; fail "lintian"; fi
fi

# Installed into a scratch root, the program runs and the manual is the
# one of this version.
timeout 30 dpkg -x "$deb" "$scratch/root"
bin="$scratch/root/usr/bin/calvodir"
[ "$(timeout 30 "$bin" --version)" = "calvodir $version" ] || fail "--version of the installed program"
help=$(timeout 30 "$bin" --help) || fail "--help of the installed program failed"
[[ $help == "Usage: calvodir "* ]] || fail "--help of the installed program"
gzip -dc "$scratch/root/usr/share/man/man1/calvodir.1.gz" | grep -q "^\.TH CALVODIR 1 .*calvodir $version" ||
  fail "the manual page is not that of $version"
gzip -dc "$scratch/root/usr/share/doc/calvodir/changelog.gz" | head -1 | grep -q "^calvodir ($version) " ||
  fail "the changelog does not begin with $version"
grep -q '^Copyright: ' "$scratch/root/usr/share/doc/calvodir/copyright" || fail "the copyright file names no holder"

# The completion, as bash loads it, in a folder holding one catalogue.
mkdir "$scratch/folder"
: >"$scratch/folder/GAMES.DSK"
: >"$scratch/folder/GAMES.FIL"
: >"$scratch/folder/COMICS.dsk"
cd "$scratch/folder"
completions=$(PATH="$scratch/root/usr/bin:$PATH" timeout 30 bash -c '
  source "$1"
  c() { COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _calvodir; echo "$* => ${COMPREPLY[*]}"; }
  c calvodir ""
  c calvodir --f
  c calvodir G
  c calvodir co
  c calvodir GAMES ""
  c calvodir --find ""
  c calvodir --find ga
  c calvodir --find GAMES "*" --f
  c calvodir --find GAMES "*" --format ""
  c calvodir --export GAMES --format ""
' completion "$scratch/root/usr/share/bash-completion/completions/calvodir")
options=$(timeout 30 "$bin" --help | sed -n '/^Options/,/^[^ ]/s/^  \(--[a-z-]*\).*/\1/p' | tr '\n' ' ')
[[ $options == *--find* && $options == *--add* ]] || fail "no options read from --help: $options"
expected_completions="calvodir  => ${options}COMICS GAMES
calvodir --f => --find
calvodir G => GAMES
calvodir co => comics
calvodir GAMES  => D F
calvodir --find  => COMICS GAMES
calvodir --find ga => games
calvodir --find GAMES * --f => --format
calvodir --find GAMES * --format  => text csv json
calvodir --export GAMES --format  => csv json sqlite"
[ "$completions" = "$expected_completions" ] ||
  fail "completions: $(diff <(echo "$expected_completions") <(echo "$completions"))"
echo "package $deb: contents, program, manual and completion as expected"
