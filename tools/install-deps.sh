#!/bin/sh
# Installs the Debian packages that building, running and testing need,
# when they are missing. Uses sudo when not run as root.
set -eu
packages="g++ cmake make libncurses-dev libgtest-dev googletest tmux mtools dosfstools python3"
missing=""
for p in $packages; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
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
