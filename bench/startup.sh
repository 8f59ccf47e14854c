#!/usr/bin/env bash
# Start-up of Tollin beside the file managers users pick instead, measured the
# same way for each: under a virtual X server of its own, with a fresh home and
# its own session bus every run, timed from exec to the first mapped window and
# to "settled" (from then on the process used less than 1 ms of processor time
# in 400 ms), with the resident and proportional set sizes at settled and the
# processor time used until then (all threads, and the main thread alone), which a busy
# machine skews less.
# Each program opens a folder of 30 items and one of 100,000 files; figures are
# the median of the runs, and x_floor_IQR the middle half of the ratios of each
# round of runs alone (the machine's noise). Peers are measured when installed
# (pcmanfm-qt, dolphin).
#
# Usage (from the project's root): bench/startup.sh [BUILD_DIR]   (default build/release)
# As root every measured run, the X server and the bare read run at nice -20, so that other
# work on the machine (builds) skews the figures less; it is the same for every program.
# "floor" is bench/startup_floor, the least Qt Widgets program that lists a folder: what any
# program on these libraries pays here.
# "tollin" starts as on a first launch (its welcome sheet over the folder); "tollin-seen" is
# the same program once the welcome sheet has been seen, as every later launch starts.
# Environment: STARTUP_RUNS (7; on a shared machine the medians of three runs move by a
#              tenth from one run of the script to the next), STARTUP_LARGE (100000),
#              STARTUP_PEERS ("pcmanfm-qt dolphin"),
#              STARTUP_DATA (where the folders are made and kept), STARTUP_PROGRAMS (all:
#              "floor tollin tollin-seen pcmanfm-qt dolphin", to pick some; a path to a program
#              measures that program, e.g. an earlier build of tollin), STARTUP_USER (run the programs
#              as this user; needed for Dolphin when run as root, default "nobody" then).
set -euo pipefail
boost=()
[ "$(id -u)" = 0 ] && boost=(nice -n -20)
build=${1:-build/release}
runs=${STARTUP_RUNS:-7}
large=${STARTUP_LARGE:-100000}
data=${STARTUP_DATA:-${TMPDIR:-/tmp}/tollin-startup-folders}
probe=$build/bench/startup_probe
tollin=$build/tollin
programs=${STARTUP_PROGRAMS:-"floor tollin tollin-seen ${STARTUP_PEERS:-pcmanfm-qt dolphin}"}
for f in "$probe" "$tollin"; do
  [ "$f" = "$tollin" ] && [[ " $programs " != *" tollin "* && " $programs " != *" tollin-seen "* ]] && continue
  [ -x "$f" ] || { echo "no $f: build it first (cmake --preset release && cmake --build --preset release)"; exit 1; }
done
for c in Xvfb dbus-run-session; do
  command -v $c >/dev/null || { echo "needs $c (xvfb, dbus)"; exit 1; }
done

# The folders: 30 items (files of several kinds and a few folders), and $large files.
mkdir -p "$data"
small=$data/small-30
if [ ! -d "$small" ]; then
  mkdir -p "$small.tmp"
  for i in $(seq 1 5); do mkdir "$small.tmp/Folder $i"; done
  for i in $(seq 1 10); do printf 'line %s\n' "$i" > "$small.tmp/notes $i.txt"; done
  for i in $(seq 1 5); do printf '# Note %s\n' "$i" > "$small.tmp/readme $i.md"; done
  for i in $(seq 1 5); do head -c 4096 /dev/urandom > "$small.tmp/data $i.bin"; done
  for i in $(seq 1 5); do printf '{"a": %s}\n' "$i" > "$small.tmp/config $i.json"; done
  mv "$small.tmp" "$small"
fi
big=$data/files-$large
if [ ! -d "$big" ]; then
  mkdir -p "$big.tmp"
  (cd "$big.tmp" && seq -f 'file-%07g.txt' 1 "$large" | xargs touch)
  mv "$big.tmp" "$big"
fi

# The bare read of the large folder: every entry's size, time and type.
bare_ms() {
  local best=() t0 t1
  for _ in 1 2 3; do
    t0=$(date +%s%N)
    "${boost[@]}" find "$1" -mindepth 1 -maxdepth 1 -printf '%s %T@ %y\n' > /dev/null
    t1=$(date +%s%N)
    best+=($(( (t1 - t0) / 1000000 )))
  done
  printf '%s\n' "${best[@]}" | sort -n | sed -n 2p
}

d=90; while [ -e /tmp/.X$d-lock ] || [ -e /tmp/.X11-unix/X$d ]; do d=$((d+1)); done
"${boost[@]}" Xvfb :$d -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done

run_user=${STARTUP_USER:-}
if [ -z "$run_user" ] && [ "$(id -u)" = 0 ]; then run_user=nobody; fi

# One run: a fresh home, its own session bus, the probe around the program.
measure() { # PROGRAM FOLDER [seen]
  local home out
  home=$(mktemp -d "${TMPDIR:-/tmp}/tollin-startup-home-XXXXXX")
  mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/runtime"
  chmod 700 "$home/runtime"
  if [ "${3:-}" = seen ]; then
    mkdir -p "$home/.config/Tollin"
    printf '{"welcomeSeen": true}\n' > "$home/.config/Tollin/defaults.json"
  fi
  local env=(HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
             XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/runtime DISPLAY=:$d
             PATH=$PATH LANG=${LANG:-C.UTF-8} QTWEBENGINE_DISABLE_SANDBOX=1)
  local cmd=(env -i "${env[@]}" dbus-run-session -- "$(realpath "$probe")" -- "$1" "$2")
  if [ -n "$run_user" ]; then
    chown -R "$run_user" "$home"
    cmd=(setpriv --reuid="$(id -u "$run_user")" --regid="$(id -g "$run_user")" --clear-groups "${cmd[@]}")
  fi
  cmd=("${boost[@]}" "${cmd[@]}")
  local status=0
  "${cmd[@]}" >"$home/probe.txt" 2>"$home/stderr.log" || status=$?
  end_leftovers "$home"
  out=$(cat "$home/probe.txt")
  [ "$status" = 0 ] || { echo "failed: $1 $2: $(tail -2 "$home/stderr.log")" >&2; rm -rf "$home"; return 1; }
  rm -rf "$home"
  echo "$out"
}

# Services the run's session bus started may outlive it (gvfsd-fuse): ends the
# processes whose home is the run's fresh home, by their ids.
end_leftovers() { # HOME
  local file
  for file in $(grep -lsxzF "HOME=$1" /proc/[0-9]*/environ); do
    file=${file#/proc/}
    kill "${file%/environ}" 2>/dev/null || true
  done
  # gvfsd-fuse's folder may stay mounted a moment after it ends.
  if mountpoint -q "$1/runtime/gvfs" 2>/dev/null; then
    fusermount3 -uz "$1/runtime/gvfs" 2>/dev/null || fusermount -uz "$1/runtime/gvfs" 2>/dev/null ||
      umount -l "$1/runtime/gvfs" 2>/dev/null || true
  fi
}

# The median of a field over the lines of runs.
median() { # FIELD LINES
  printf '%s\n' "$2" | sed -n "s/.*$1=\([0-9-]*\).*/\1/p" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

bare=$(bare_ms "$big")
printf 'bare read of %s files (find -printf): %s ms\n' "$large" "$bare"
# Runs alternate between the programs (floor, tollin, floor, tollin, …), so that
# a change in the machine's load falls on each alike; each program's settled
# time is also given as a ratio to the floor's of the same run.
declare -A bins lines
for p in $programs; do
  bin=$p
  [ "$p" = tollin ] || [ "$p" = tollin-seen ] && bin=$(realpath "$tollin")
  [ "$p" = floor ] && bin=$(realpath "$build/bench/startup_floor")
  command -v "$bin" >/dev/null && bins[$p]=$bin
done
for run in $(seq 1 "$runs"); do
  for folder in "$small" "$big"; do
    for p in $programs; do
      [ -n "${bins[$p]:-}" ] || continue
      seen=; [ "$p" = tollin-seen ] && seen=seen
      line=$(measure "${bins[$p]}" "$folder" $seen) || continue
      lines[$p,$folder]+="run=$run $line"$'\n'
    done
  done
done

# The spread of a program's settled time over the floor's of the same round
# of runs (its first and third quartiles): how far the machine's own noise
# moves the ratio from one round to the next.
spread() { # PROGRAM_LINES FLOOR_LINES
  awk 'NR == FNR { if (match($0, /run=[0-9]+/)) { r = substr($0, RSTART + 4, RLENGTH - 4);
                     if (match($0, /settled_ms=[0-9]+/)) floor[r] = substr($0, RSTART + 11, RLENGTH - 11) }; next }
       { if (match($0, /run=[0-9]+/)) { r = substr($0, RSTART + 4, RLENGTH - 4);
           if (match($0, /settled_ms=[0-9]+/) && floor[r] > 0) print substr($0, RSTART + 11, RLENGTH - 11) / floor[r] } }' \
    <(printf '%s' "$2") <(printf '%s' "$1") | sort -n |
    awk '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit } printf "%.2f-%.2f", v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
}

printf '%-12s %-14s %12s %10s %9s %9s %9s %9s %9s %11s\n' program folder first_window settled rss_MB pss_MB cpu_ms main_ms x_floor x_floor_IQR
for p in $programs; do
  [ -n "${bins[$p]:-}" ] || { printf '%-12s not installed\n' "$p"; continue; }
  for folder in "$small" "$big"; do
    runs_of=${lines[$p,$folder]:-}
    [ -n "$runs_of" ] || { printf '%-12s %-14s failed\n' "$p" "$(basename "$folder")"; continue; }
    settled=$(median settled_ms "$runs_of")
    floor_settled=$(median settled_ms "${lines[floor,$folder]:-}")
    ratio=-
    [ -n "$floor_settled" ] && [ "$floor_settled" -gt 0 ] && ratio=$(awk -v a="$settled" -v b="$floor_settled" 'BEGIN {printf "%.2f", a / b}')
    printf '%-12s %-14s %9s ms %7s ms %9s %9s %9s %9s %9s %11s\n' "$p" "$(basename "$folder")" \
      "$(median first_window_ms "$runs_of")" "$settled" \
      "$(( $(median rss_kb "$runs_of") / 1024 ))" "$(( $(median pss_kb "$runs_of") / 1024 ))" "$(median cpu_ms "$runs_of")" \
      "$(median main_ms "$runs_of")" "$ratio" "$(spread "$runs_of" "${lines[floor,$folder]:-}")"
    [ -n "${STARTUP_VERBOSE:-}" ] && printf '%s' "$runs_of" | sed 's/^/    /'
  done
done
