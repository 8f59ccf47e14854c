#!/usr/bin/python3
"""A stand-in for a network share that stops answering.

A passthrough FUSE file system over a backing folder, run in the foreground:

  hanging_share.py BACKING MOUNTPOINT --log FILE [--hang-flag FILE]
                   [--delay-file FILE] [--delay MS] [--eio-file FILE]

- While the hang flag (a path outside the share) exists, every call waits.
- Each call waits the delay first: the number of milliseconds in the delay file
  when it exists (read again at every call, so a test can slow the share down
  and speed it up), else --delay.
- While the EIO file exists, every call on a path it lists (one path of the
  share a line, as the share sees it: "/Folder/notes.txt") fails with EIO, as
  a share whose disk or server fails does (read again at every call).
- Each call writes one line to the log as it arrives, before it waits, flushed:
  "TID<TAB>TGID<TAB>OPERATION<TAB>PATH". TID is the calling thread's id as the
  kernel hands it to FUSE (the process id for a process's main thread), TGID
  the process it belongs to.

The mount is a plain "fuse" mount with allow_other and default_permissions, so
root and other users can use it. Calls are served by many threads, so calls
from many threads wait side by side. Needs root (or user_allow_other in
/etc/fuse.conf) and python3-fusepy.
"""

import argparse
import errno
import os
import sys
import threading
import time

try:
    from fusepy import FUSE, FuseOSError, Operations, fuse_get_context
except ImportError:  # fusepy installed under its upstream name
    from fuse import FUSE, FuseOSError, Operations, fuse_get_context


def process_of(tid):
    """The thread group (process) a thread belongs to; 0 when it is gone."""
    try:
        with open(f"/proc/{tid}/status", encoding="utf-8", errors="replace") as status:
            for line in status:
                if line.startswith("Tgid:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class HangingShare(Operations):
    # Calls the share makes itself, at mount and unmount: never held or logged.
    unheld = frozenset({"init", "destroy"})
    use_ns = True

    def __init__(self, backing, log, hang_flag, delay_file, delay_ms, eio_file=None):
        self.backing = os.path.realpath(backing)
        self.log = log
        self.log_lock = threading.Lock()
        self.hang_flag = hang_flag
        self.delay_file = delay_file
        self.delay_ms = delay_ms
        self.eio_file = eio_file

    def __call__(self, op, *args):
        if op not in self.unheld:
            path = args[0] if args and isinstance(args[0], str) else ""
            self.record(op, path)
            self.hold()
            if path and path in self.failing():
                raise FuseOSError(errno.EIO)
        return super().__call__(op, *args)

    def record(self, op, path):
        tid = fuse_get_context()[2]
        line = f"{tid}\t{process_of(tid)}\t{op}\t{path}\n"
        with self.log_lock:
            self.log.write(line)
            self.log.flush()

    def delay(self):
        if self.delay_file:
            try:
                with open(self.delay_file, encoding="utf-8") as f:
                    return int(f.read().strip() or 0)
            except (OSError, ValueError):
                pass
        return self.delay_ms

    def failing(self):
        """The paths whose calls fail with EIO now."""
        if not self.eio_file:
            return ()
        try:
            with open(self.eio_file, encoding="utf-8") as f:
                return {line.strip() for line in f if line.strip()}
        except OSError:
            return ()

    def hold(self):
        ms = self.delay()
        if ms > 0:
            time.sleep(ms / 1000)
        while self.hang_flag and os.path.lexists(self.hang_flag):
            time.sleep(0.05)

    def real(self, path):
        return self.backing + path

    # The file system: every call passes through to the backing folder.

    def access(self, path, amode):
        if not os.access(self.real(path), amode):
            raise FuseOSError(errno.EACCES)
        return 0

    def chmod(self, path, mode):
        os.chmod(self.real(path), mode)

    def chown(self, path, uid, gid):
        os.lchown(self.real(path), uid, gid)

    def create(self, path, mode, fi=None):
        return os.open(self.real(path), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        if datasync:
            os.fdatasync(fh)
        else:
            os.fsync(fh)
        return 0

    def fsyncdir(self, path, datasync, fh):
        return 0

    def getattr(self, path, fh=None):
        try:
            st = os.lstat(self.real(path))
        except OSError as error:
            raise FuseOSError(error.errno)
        attrs = {key: getattr(st, key) for key in (
            "st_mode", "st_nlink", "st_uid", "st_gid", "st_size", "st_ino")}
        for key in ("st_atime", "st_mtime", "st_ctime"):
            attrs[key] = getattr(st, key + "_ns")
        return attrs

    def getxattr(self, path, name, position=0):
        try:
            return os.getxattr(self.real(path), name, follow_symlinks=False)
        except OSError as error:
            raise FuseOSError(error.errno)

    def listxattr(self, path):
        try:
            return os.listxattr(self.real(path), follow_symlinks=False)
        except OSError as error:
            raise FuseOSError(error.errno)

    def removexattr(self, path, name):
        try:
            os.removexattr(self.real(path), name, follow_symlinks=False)
        except OSError as error:
            raise FuseOSError(error.errno)

    def setxattr(self, path, name, value, options, position=0):
        try:
            os.setxattr(self.real(path), name, value, options, follow_symlinks=False)
        except OSError as error:
            raise FuseOSError(error.errno)

    def link(self, target, source):
        os.link(self.real(source), self.real(target))

    def mkdir(self, path, mode):
        os.mkdir(self.real(path), mode)

    def mknod(self, path, mode, dev):
        os.mknod(self.real(path), mode, dev)

    def open(self, path, flags):
        return os.open(self.real(path), flags)

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self.real(path))

    def readlink(self, path):
        return os.readlink(self.real(path))

    def release(self, path, fh):
        os.close(fh)
        return 0

    def rename(self, old, new):
        os.rename(self.real(old), self.real(new))

    def rmdir(self, path):
        os.rmdir(self.real(path))

    def statfs(self, path):
        st = os.statvfs(self.real(path))
        return {key: getattr(st, key) for key in (
            "f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree",
            "f_files", "f_flag", "f_frsize", "f_namemax")}

    def symlink(self, target, source):
        os.symlink(source, self.real(target))

    def truncate(self, path, length, fh=None):
        if fh is not None:
            os.ftruncate(fh, length)
        else:
            os.truncate(self.real(path), length)

    def unlink(self, path):
        os.unlink(self.real(path))

    def utimens(self, path, times=None):
        if times is None:
            os.utime(self.real(path), follow_symlinks=False)
        else:
            os.utime(self.real(path), ns=times, follow_symlinks=False)

    def write(self, path, data, offset, fh):
        return os.pwrite(fh, data, offset)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("backing", help="the folder the share shows")
    parser.add_argument("mountpoint")
    parser.add_argument("--log", required=True, help="one line per call")
    parser.add_argument("--hang-flag", help="every call waits while this path exists")
    parser.add_argument("--delay-file", help="a file holding the delay of each call in ms")
    parser.add_argument("--delay", type=int, default=0, help="the delay of each call in ms")
    parser.add_argument("--eio-file", help="a file listing paths of the share whose calls fail with EIO")
    options = parser.parse_args()
    with open(options.log, "a", encoding="utf-8") as log:
        share = HangingShare(options.backing, log, options.hang_flag,
                             options.delay_file, options.delay, options.eio_file)
        # No kernel caching of names and attributes: every look reaches the share.
        FUSE(share, options.mountpoint, foreground=True, nothreads=False,
             allow_other=True, default_permissions=True, fsname="hanging_share",
             attr_timeout=0, entry_timeout=0, negative_timeout=0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
