#!/bin/sh
# Installs the Debian packages that building, running and testing need,
# when they are missing. Uses sudo when not run as root.
set -eu
# gzip unpacks the sample images; python3 is only for fuzz/make-seeds.sh.
# libdsk4-dev and zlib1g-dev read floppy containers; libdsk-utils (dsktrans)
# makes the container fixtures of the tests. The program builds against the
# -dev packages' headers and opens the libraries themselves (libdsk4,
# zlib1g, libcairo2, libfreetype6, libarchive13, libsqlite3-0, which the
# -dev packages bring, and libssl3 and libexpat1, which python3 brings)
# only when a command needs one. mame-data, the software lists --identify
# reads by default, is never needed: the tests write lists of their own. libncurses-dev also
# gives the static curses the program is linked with. mame-tools gives
# floptool, with which the tests write MAME and HxC images and read back
# the bitstream images their own encoders write.
# The tests run tmux and the program under C.UTF-8, which libc-bin provides,
# so no locales package is needed.
# cairo and the DejaVu fonts draw --pdf; poppler-utils checks its PDFs in the
# tests; enscript and ghostscript are the peers of its benchmark. bc and time
# (/usr/bin/time -v, for peak memory) serve the benchmark scripts.
# libarchive-dev lists the files inside archives on a disk; zip, unzip,
# jlha-utils (lha), arj, gcab and p7zip-full make and list the archive
# fixtures of the tests.
# libsqlite3-dev writes --export --format sqlite; sqlite3 reads it back in
# the tests. dpkg-dev gives dpkg-deb and dpkg-architecture to make package
# and its test.
packages="g++ cmake make pkg-config libncurses-dev libdsk4-dev libdsk-utils zlib1g-dev libcairo2-dev libfreetype-dev fonts-dejavu-core libgtest-dev googletest libbenchmark-dev nlohmann-json3-dev tmux mtools dosfstools gzip python3 poppler-utils enscript ghostscript bc time libarchive-dev zip unzip jlha-utils arj gcab p7zip-full libsqlite3-dev sqlite3 dpkg-dev mame-tools"
installed() {
  # "dpkg -s" also succeeds for a removed package whose config files remain.
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
missing=""
for p in $packages; do
  installed "$p" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  run=""
elif command -v sudo >/dev/null 2>&1; then
  run="sudo"
else
  echo "missing packages:$missing (run as root, or install them yourself)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$run apt-get update -qq || true
# shellcheck disable=SC2086
$run apt-get install -y -qq --no-install-recommends $missing
