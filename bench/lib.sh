# Shell functions the benchmark scripts share; sourced (bash), never run.
#
# Two families use it: the catalogue benchmarks, which time one of our
# programs and a text tool turn about over a generated catalogue, and the
# idle benchmarks, which watch the program waiting in a tmux pane.

# ---- timing against a peer ------------------------------------------------

# The wall clock in microseconds.
now() { echo "${EPOCHREALTIME/./}"; }

# The median of the whole numbers given.
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Microseconds as milliseconds, for printing.
ms() { awk -v u="$1" 'BEGIN {print u / 1000}'; }
# Microseconds as seconds to three places, for printing.
secs() { awk -v u="$1" 'BEGIN {printf "%.3f", u / 1000000}'; }

# ratio_of OURS PEER: ours over the peer's to two places ("-" when the
# peer took no time).
ratio_of() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else printf "-"}'; }

# need_tools SCRIPT TOOL...: exit 2, naming the first one missing, unless
# every tool is installed (the system folders /usr/sbin and /sbin count).
need_tools() {
  local script=$1 tool
  shift
  for tool in "$@"; do
    PATH=$PATH:/usr/sbin:/sbin command -v "$tool" >/dev/null || { echo "$script: $tool is needed" >&2; exit 2; }
  done
}

# program_at SCRIPT [BINARY]: sets here (the source tree) and binary, the
# program given (build/calvodir of the tree when none is) as an absolute
# path; exit 2 when there is no program there.
program_at() {
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  binary=${2:-$here/build/calvodir}
  [ -x "$binary" ] || { echo "$1: no program at $binary (build it first)" >&2; exit 2; }
  binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
}

# bench_setup SCRIPT TAG DEFAULT_RUNS [BUILD_DIR [RUNS]]: the catalogue
# benchmarks' preamble. Sets build, runs, calvodir and make_catalog, makes
# the scratch folder $work (gone on exit) and works in it, bytes compared
# as bytes (LC_ALL=C), as the program compares them. failed starts at 0.
bench_setup() {
  local script=$1 tag=$2 default_runs=$3
  build=$(cd "${4:?usage: $script BUILD_DIR [RUNS]}" && pwd)
  runs=${5:-$default_runs}
  calvodir="$build/calvodir"
  make_catalog="$build/bench/calvodir-make-catalog"
  work=$(mktemp -d "${TMPDIR:-/tmp}/calvodir-$tag.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cd "$work"
  export LC_ALL=C
  failed=0
}

# The two catalogues the searches look through, at the format's ceiling:
# BIG, 9,999 disks of 100 files (999,900 file records, every 50th disk
# removed) with one file line in 10,000 named NEEDLE.TXT; DISKS, 99,999
# disks without files, one in 1001 with NEEDLE in its description, some
# removed, some gaps. Each with its records written one a line beside it;
# read once into the page cache.
make_needle_catalogues() {
  "$make_catalog" . BIG 9999 100 --seed 7 --removed-every 50 --plant-file NEEDLE.TXT --plant-file-every 10000 --lines >/dev/null
  make_disk_catalogue
}

# DISKS alone.
make_disk_catalogue() {
  "$make_catalog" . DISKS 99999 0 --seed 9 --removed-every 40 --gap-every 97 --plant-disk "HAYSTACK NEEDLE" --plant-disk-every 1001 --lines >/dev/null
  cat ./* >/dev/null
}

# The catalogues of the tables of words: DISKS, and WORDS, 9,999 disks of
# 100 files (999,900 file records, every 50th disk removed) with file names
# as users' disks hold them (README.TXT, SETUP.EXE, AUTOEXEC.BAT) and one
# file line in 100,003 named QZJX.DAT: a rare word of 4 letters (9 lines),
# a common extension (EXE, 137,992), one letter (X, 288,732), 12 letters
# (AUTOEXEC.BAT, 24,523) and a word on every live line ("[", 980,000).
WORDS_TABLE=(QZJX EXE X AUTOEXEC.BAT '[')
make_word_catalogues() {
  "$make_catalog" . WORDS 9999 100 --seed 7 --removed-every 50 --typical-names --plant-file QZJX.DAT --plant-file-every 100003 --lines >/dev/null
  make_disk_catalogue
}

# wall_us COMMAND: the wall-clock microseconds of one run, its output to
# $work/out. Output goes to a file, never to /dev/null: grep notices
# /dev/null and stops at the first match.
wall_us() {
  local t
  rm -f "$work/out"  # the last run's output is let go of before the clock starts
  t=$(now)
  eval "$1" >"$work/out"
  echo $(($(now) - t))
}
# cpu_us COMMAND: the CPU microseconds (user and system) of one run, the
# same way, through calvodir-cpu-time (so one simple command; its failure
# is no failure here).
cpu_us() {
  rm -f "$work/out"
  { eval "\"$build/bench/calvodir-cpu-time\" $1" 2>&1 >"$work/out" || true; } | tail -1
}

# The lowest and highest of the whole numbers given, as "min-max" in ms.
spread() { printf '%s\n' "$@" | sort -n | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.1f-%.1f", lo / 1000, hi / 1000}'; }

# measure_pair MEASURE "our command" "peer command" ["untimed step"]: runs
# ours and the peer $runs times, turn about (A B A B), the untimed step
# (when given) before each of ours; MEASURE is wall_us or cpu_us. A command
# whose failure is expected says so itself (`... || true`). Sets our_us and
# peer_us, the medians; our_spread and peer_spread, the lowest and highest
# in ms; and ratio, ours over the peer's to two places.
measure_pair() {
  local measure=$1 ours=$2 peer=$3 before=${4:-} i ourTimes=() peerTimes=()
  for ((i = 0; i < runs; i++)); do
    [ -z "$before" ] || eval "$before"
    ourTimes+=($($measure "$ours"))
    peerTimes+=($($measure "$peer"))
  done
  our_us=$(median "${ourTimes[@]}")
  peer_us=$(median "${peerTimes[@]}")
  our_spread=$(spread "${ourTimes[@]}")
  peer_spread=$(spread "${peerTimes[@]}")
  ratio=$(ratio_of "$our_us" "$peer_us")
}

# time_pair "our command" "peer command" ["untimed step"]: measure_pair
# of the wall time.
time_pair() { measure_pair wall_us "$@"; }
# cpu_pair: the same of the CPU time.
cpu_pair() { measure_pair cpu_us "$@"; }

# pair_row NAME PEER_NAME: one line of the figures measure_pair and
# judge_ratio left, the medians with their spreads.
pair_row() {
  printf '%-44s %8.2f ms (%s)  %s %8.2f ms (%s)  ratio %s  %s\n' "$1" "$(ms "$our_us")" "$our_spread" \
    "$2" "$(ms "$peer_us")" "$peer_spread" "$ratio" "$verdict"
}

# read_floor FILE: the median wall time of `cat FILE > /dev/null` over
# $runs runs, in ms: what reading the bytes alone costs.
read_floor() {
  local i t times=()
  for ((i = 0; i < runs; i++)); do
    t=$(now)
    cat "$1" >/dev/null
    times+=($(($(now) - t)))
  done
  ms "$(median "${times[@]}")"
}

# judge_ratio GOAL: verdict becomes "ok", or a miss (and failed=1) when
# ratio is above GOAL.
judge_ratio() {
  verdict=ok
  if awk -v r="$ratio" -v g="$1" 'BEGIN {exit !(r > g)}'; then
    verdict="MISSED (goal $1)"
    failed=1
  fi
}

# peak_kib COMMAND ARGS...: the peak resident memory of the command in KiB
# (/usr/bin/time -v), its output to $work/out for the reason time_pair gives.
peak_kib() {
  /usr/bin/time -v "$@" 2>&1 >"$work/out" | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
}

# ---- shelves of floppy images ----------------------------------------------

# make_shelf MASTER FOLDER COUNT: COUNT copies of the image MASTER in FOLDER,
# D0000.IMG on, each labelled with its own name (mlabel) so that no image
# is a duplicate of another.
make_shelf() {
  local master=$1 folder=$2 count=$3 i name
  mkdir -p "$folder"
  for ((i = 0; i < count; i++)); do
    name=$(printf 'D%04d' "$i")
    cp "$master" "$folder/$name.IMG"
    mlabel -i "$folder/$name.IMG" "::$name"
  done
}

# ---- the program waiting in a tmux pane -----------------------------------

# idle_setup SCRIPT [BINARY [SECONDS]]: the idle benchmarks' preamble. Sets
# here (the source tree), binary (absolute), seconds, socket and folder (a
# scratch folder), checks that the program and tmux are there (exit 2
# otherwise), and kills the tmux server and removes the folder on exit.
idle_setup() {
  idle_script=$1
  program_at "$idle_script" "${2:-}"
  seconds=${3:-5}
  need_tools "$idle_script" tmux
  socket=calvodir-$idle_script-$$
  folder=$(mktemp -d)
  trap idle_cleanup EXIT INT TERM
}

tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
idle_cleanup() { tmux_ kill-server 2>/dev/null || true; rm -rf "$folder"; }

# start_program [ENV=VALUE...]: the program in window 0 of an 80x25 session
# "bench", in the scratch folder, with the environment given.
start_program() {
  tmux_ new-session -d -x 80 -y 25 -s bench -c "$folder" \
    "exec env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 $* '$binary'"
}

# wait_for_pane TEXT...: waits until the program's pane shows every text
# given; a hang guard, not a timing (exit 2 after 20 s).
wait_for_pane() {
  local tries=0 text
  for text in "$@"; do
    until tmux_ capture-pane -p -t bench:0 2>/dev/null | grep -qF -- "$text"; do
      tries=$((tries + 1))
      [ "$tries" -lt 400 ] || { echo "$idle_script: \"$text\" never appeared" >&2; exit 2; }
      sleep 0.05
    done
  done
}

# program_pid: the pid of the program in window 0, checked to be calvodir.
program_pid() {
  local pid
  pid=$(tmux_ display-message -p -t bench:0 '#{pane_pid}')
  [ "$(cat "/proc/$pid/comm")" = calvodir ] || { echo "$idle_script: pane runs $(cat "/proc/$pid/comm"), not calvodir" >&2; exit 2; }
  echo "$pid"
}

# ticks PID: the CPU ticks the process has used, utime + stime (fields 14
# and 15, counted after the command name, which may hold spaces).
ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# make_master_image WORK: WORK/master.img, a 1.44 MB FAT image of 50 files
# of a few kilobytes (ten of them in SUB), their bytes in WORK/files.
make_master_image() {
  local work=$1
  mkdir -p "$work/files/SUB"
  for ((i = 0; i < 50; i++)); do
    head -c $((i * 97 + 1000)) /dev/urandom > "$work/files/F$i.DAT"
  done
  mv "$work/files/F4"?.DAT "$work/files/SUB/"
  mkfs.fat -C "$work/master.img" 1440 >/dev/null
  mcopy -s -m -i "$work/master.img" "$work/files/"* ::
}
