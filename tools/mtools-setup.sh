# Sourced by the image-making scripts: a scratch folder removed on exit
# ($work, unless the script has made its own already), mtools set up so
# that it never asks and never writes long names, all times read as UTC,
# and put IMAGE DOS_PATH STAMP TEXT, which copies one small text file with
# a fixed time onto an image.
if [ -z "${work:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

PATH=$PATH:/usr/sbin:/sbin
export TZ=UTC MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 MTOOLSRC="$work/mtoolsrc"
echo "mtools_skip_check=1" > "$MTOOLSRC"

put() {
  printf '%s\r\n' "$4" > "$work/file"
  touch -d "$3" "$work/file"
  mcopy -m -o -i "$1" "$work/file" "::$2"
}
