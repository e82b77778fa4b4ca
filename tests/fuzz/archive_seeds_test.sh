#!/bin/bash
# fuzz/make-archive-seeds.sh with a relative output folder, as the README
# runs it: the seeds land there, not in the script's own scratch folder.
# The archivers are stand-ins that make the archive named after their
# options, so the test needs none of them.
#
#   tests/fuzz/archive_seeds_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/calvodir-seeds.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir "$scratch/bin" "$scratch/here"
for tool in lha arj gcab 7z; do
  cat >"$scratch/bin/$tool" <<'TOOL'
#!/bin/sh
for argument; do
  case $argument in -*|a) ;; *) : >"$argument"; exit 0 ;; esac
done
exit 1
TOOL
  chmod +x "$scratch/bin/$tool"
done
cd "$scratch/here"
PATH="$scratch/bin:$PATH" timeout 60 sh "$source_dir/fuzz/make-archive-seeds.sh" build-fuzz/archive-seeds ||
  fail "the script failed with a relative output folder"
for seed in seed.zip seed.lzh seed.arj secret.arj seed.cab seed.7z secret.7z; do
  [ -e "build-fuzz/archive-seeds/$seed" ] ||
    fail "$seed is not in build-fuzz/archive-seeds"
done
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).testzip()' build-fuzz/archive-seeds/seed.zip ||
  fail "seed.zip is not a ZIP"
echo "seeds made in the relative folder build-fuzz/archive-seeds"
