#!/usr/bin/env bash
# Runs a command beside a stand-in share that can stop answering
# (tests/scripts/hanging_share.py), in a mount namespace of its own so that
# nothing it mounts reaches the machine:
#
#   with_hanging_share.sh [--hang] [--delay MS] [--backing DIR] [--keep] -- COMMAND [ARGS...]
#
# As root, under `unshare -m`: a tmpfs over /mnt (the machine's /mnt stays as
# it is), the share mounted at /mnt/share over the backing folder (a fresh
# empty one unless --backing names one), then COMMAND with these set:
#   TOLLIN_SHARE_MOUNT       the mount point, /mnt/share
#   TOLLIN_SHARE_BACKING     the folder the share shows
#   TOLLIN_SHARE_HANG_FLAG   every call on the share waits while this file exists
#                            (--hang creates it before the share starts)
#   TOLLIN_SHARE_DELAY_FILE  a file holding the delay of each call in ms
#                            (--delay writes it)
#   TOLLIN_SHARE_EIO_FILE    while this file exists, every call on a path of the
#                            share it lists (one a line: "/Folder/notes.txt") fails
#                            with EIO
#   TOLLIN_SHARE_STALL_FILE  while this file exists, every call on a path it lists
#                            (one a line: "/Stalled"), or below one, waits until
#                            the file no longer lists it, as a folder another
#                            server answers for does when that server stops
#   TOLLIN_SHARE_LOG         one line per call: thread id, process id, operation, path
#   TOLLIN_SHARE_STACK_TOOL  tests/scripts/blocked_stack.py, which prints the stack
#                            of a thread that waits on the share (a debugger
#                            cannot stop it), run with TOLLIN_SHARE_PYTHON
# The flag, delay, EIO, stall and log files are outside the share and the namespace, so
# another shell can create and remove the flag while COMMAND runs. When
# COMMAND ends the flag is removed, the share unmounted and its folder removed
# (--keep leaves it, with the log). Exits with COMMAND's status.
#
# Without root, /dev/fuse, unshare, a working mount namespace, python3 or
# libfuse3 it exits with status 77 (skipped) and says why; with TOLLIN_REQUIRE_FUSE=1 it
# fails with status 1 instead.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
mount_point=/mnt/share

skip() {
  if [ "${TOLLIN_REQUIRE_FUSE:-}" = 1 ]; then
    echo "hanging share: $1 (TOLLIN_REQUIRE_FUSE=1: failing instead of skipping)" >&2
    exit 1
  fi
  echo "hanging share: skipped: $1" >&2
  exit 77
}

hang=0 delay= backing= keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --hang) hang=1; shift ;;
    --delay) delay=$2; shift 2 ;;
    --backing) backing=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --) shift; break ;;
    *) echo "usage: $0 [--hang] [--delay MS] [--backing DIR] [--keep] -- COMMAND [ARGS...]" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "with_hanging_share.sh: no command given" >&2; exit 2; }

if [ -z "${TOLLIN_SHARE_NAMESPACE:-}" ]; then
  [ "$(id -u)" -eq 0 ] || skip "needs root to mount the share"
  [ -c /dev/fuse ] && [ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "no usable /dev/fuse"
  command -v unshare >/dev/null || skip "no unshare"
  python=
  for candidate in /usr/bin/python3 python3; do
    if command -v "$candidate" >/dev/null && "$candidate" -c 'import ctypes; ctypes.CDLL("libfuse3.so.3")' 2>/dev/null; then
      python=$(command -v "$candidate")
      break
    fi
  done
  [ -n "$python" ] || skip "no python3 with libfuse3 (libfuse3-3)"
  unshare -m --propagation private true 2>/dev/null || skip "cannot make a mount namespace (unshare -m)"
  TOLLIN_SHARE_NAMESPACE=1 TOLLIN_SHARE_PYTHON=$python \
    exec unshare -m --propagation private "$0" \
    $([ "$hang" = 1 ] && echo --hang) ${delay:+--delay "$delay"} ${backing:+--backing "$backing"} \
    $([ "$keep" = 1 ] && echo --keep) -- "$@"
fi

# In the namespace of our own from here on.
unset TOLLIN_SHARE_NAMESPACE
export TOLLIN_SHARE_PYTHON
mount -t tmpfs -o mode=0755 tollin-mnt /mnt || skip "cannot mount a tmpfs over /mnt"
mkdir -p "$mount_point"

work=$(mktemp -d "${TMPDIR:-/tmp}/hanging-share.XXXXXX")
[ -n "$backing" ] || { backing=$work/backing; mkdir "$backing"; }
log=$work/share.log flag=$work/hang delay_file=$work/delay eio_file=$work/eio stall_file=$work/stall
: > "$log"
[ "$hang" = 1 ] && touch "$flag"
[ -n "$delay" ] && echo "$delay" > "$delay_file"

share_pid=
finish() {
  local status=$?
  rm -f "$flag" "$delay_file" "$eio_file" "$stall_file"
  if [ -n "$share_pid" ]; then
    umount -l "$mount_point" 2>/dev/null || true
    kill "$share_pid" 2>/dev/null || true
    wait "$share_pid" 2>/dev/null || true
  fi
  if [ "$keep" = 1 ]; then
    echo "hanging share: kept $work" >&2
  else
    rm -rf "$work"
  fi
  exit "$status"
}
trap finish EXIT

"$TOLLIN_SHARE_PYTHON" "$here/hanging_share.py" "$backing" "$mount_point" --log "$log" \
  --hang-flag "$flag" --delay-file "$delay_file" --eio-file "$eio_file" --stall-file "$stall_file" &
share_pid=$!

# Mounted once the kernel's table lists it (a look at the mount point itself
# would wait on a hanging share).
for _ in $(seq 200); do
  if awk -v point="$mount_point" '$5 == point { found = 1 } END { exit !found }' /proc/self/mountinfo; then
    break
  fi
  kill -0 "$share_pid" 2>/dev/null || skip "the share could not be mounted"
  sleep 0.05
done
awk -v point="$mount_point" '$5 == point { found = 1 } END { exit !found }' /proc/self/mountinfo ||
  skip "the share was not mounted within 10 s"

echo "hanging share: $mount_point over $backing; flag $flag; delay file $delay_file; EIO file $eio_file; stall file $stall_file; log $log" >&2
status=0
TOLLIN_SHARE_MOUNT=$mount_point TOLLIN_SHARE_BACKING=$backing TOLLIN_SHARE_HANG_FLAG=$flag \
  TOLLIN_SHARE_DELAY_FILE=$delay_file TOLLIN_SHARE_EIO_FILE=$eio_file TOLLIN_SHARE_STALL_FILE=$stall_file TOLLIN_SHARE_LOG=$log TOLLIN_SHARE_STACK_TOOL=$here/blocked_stack.py \
  "$@" || status=$?
exit "$status"
