#!/usr/bin/python3
"""A stand-in for a network share that stops answering.

A passthrough FUSE file system over a backing folder, run in the foreground:

  hanging_share.py BACKING MOUNTPOINT --log FILE [--hang-flag FILE]
                   [--delay-file FILE] [--delay MS] [--eio-file FILE]
                   [--stall-file FILE]

- While the hang flag (a path outside the share) exists, every call waits.
- Each call waits the delay first: the number of milliseconds in the delay file
  when it exists (read again at every call, so a test can slow the share down
  and speed it up), else --delay.
- While the EIO file exists, every call on a path it lists (one path of the
  share a line, as the share sees it: "/Folder/notes.txt") fails with EIO, as
  a share whose disk or server fails does (read again at every call).
- While the stall file exists, every call on a path it lists, or on a path
  below one, waits until the file no longer lists it, as a folder of the share
  that another server answers for does when that server stops answering (read
  again every 50 ms). Listing the folder that holds a stalled path answers as
  ever: the folder's names and types come from its own server.
- Each call writes one line to the log as it arrives, before it waits, flushed:
  "TID<TAB>TGID<TAB>OPERATION<TAB>PATH". TID is the calling thread's id as the
  kernel hands it to FUSE (the process id for a process's main thread; 0 for
  a call the kernel makes itself, as the release of a closed folder), TGID the
  process it belongs to. A look up of a name is logged as "getattr".

The mount is a plain "fuse" mount with allow_other and default_permissions, so
root and other users can use it, and no kernel caching of names or attributes:
every look reaches the share. It is served through libfuse 3 (bound here with
ctypes) by up to 128 threads, so calls from many threads wait side by side. A
listing hands the kernel each entry with its attributes (as NFS's READDIRPLUS
does): the names of a folder once listed are then looked up side by side too
(the kernel looks up names of a folder it has not met one at a time). Needs
root (or user_allow_other in /etc/fuse.conf) and libfuse3 (libfuse3-3).
"""

import argparse
import ctypes
import ctypes.util
import errno
import os
import sys
import threading
import time

# ---------------------------------------------------------------------------
# libfuse 3's high-level interface, for x86_64 and aarch64 Linux.

c_off_t = ctypes.c_int64
c_mode_t = ctypes.c_uint32
c_dev_t = ctypes.c_uint64
c_uid_t = ctypes.c_uint32
c_gid_t = ctypes.c_uint32


class c_timespec(ctypes.Structure):
    _fields_ = [("tv_sec", ctypes.c_int64), ("tv_nsec", ctypes.c_int64)]


if os.uname().machine == "aarch64":
    class c_stat(ctypes.Structure):
        _fields_ = [
            ("st_dev", ctypes.c_uint64), ("st_ino", ctypes.c_uint64), ("st_mode", ctypes.c_uint32),
            ("st_nlink", ctypes.c_uint32), ("st_uid", ctypes.c_uint32), ("st_gid", ctypes.c_uint32),
            ("st_rdev", ctypes.c_uint64), ("__pad1", ctypes.c_uint64), ("st_size", ctypes.c_int64),
            ("st_blksize", ctypes.c_int32), ("__pad2", ctypes.c_int32), ("st_blocks", ctypes.c_int64),
            ("st_atim", c_timespec), ("st_mtim", c_timespec), ("st_ctim", c_timespec),
            ("__reserved", ctypes.c_int32 * 2)]
else:
    class c_stat(ctypes.Structure):
        _fields_ = [
            ("st_dev", ctypes.c_uint64), ("st_ino", ctypes.c_uint64), ("st_nlink", ctypes.c_uint64),
            ("st_mode", ctypes.c_uint32), ("st_uid", ctypes.c_uint32), ("st_gid", ctypes.c_uint32),
            ("__pad0", ctypes.c_int32), ("st_rdev", ctypes.c_uint64), ("st_size", ctypes.c_int64),
            ("st_blksize", ctypes.c_int64), ("st_blocks", ctypes.c_int64),
            ("st_atim", c_timespec), ("st_mtim", c_timespec), ("st_ctim", c_timespec),
            ("__reserved", ctypes.c_int64 * 3)]


class c_statvfs(ctypes.Structure):
    _fields_ = [
        ("f_bsize", ctypes.c_ulong), ("f_frsize", ctypes.c_ulong), ("f_blocks", ctypes.c_uint64),
        ("f_bfree", ctypes.c_uint64), ("f_bavail", ctypes.c_uint64), ("f_files", ctypes.c_uint64),
        ("f_ffree", ctypes.c_uint64), ("f_favail", ctypes.c_uint64), ("f_fsid", ctypes.c_ulong),
        ("f_flag", ctypes.c_ulong), ("f_namemax", ctypes.c_ulong), ("__spare", ctypes.c_int * 6)]


class fuse_file_info(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_int32), ("bits", ctypes.c_uint32), ("padding2", ctypes.c_uint32),
                ("fh", ctypes.c_uint64), ("lock_owner", ctypes.c_uint64), ("poll_events", ctypes.c_uint32)]


class fuse_conn_info(ctypes.Structure):
    _fields_ = [("proto_major", ctypes.c_uint), ("proto_minor", ctypes.c_uint), ("max_write", ctypes.c_uint),
                ("max_read", ctypes.c_uint), ("max_readahead", ctypes.c_uint), ("capable", ctypes.c_uint),
                ("want", ctypes.c_uint), ("max_background", ctypes.c_uint), ("congestion_threshold", ctypes.c_uint),
                ("time_gran", ctypes.c_uint), ("reserved", ctypes.c_uint * 22)]


FUSE_CAP_PARALLEL_DIROPS = 1 << 18


class fuse_context(ctypes.Structure):
    _fields_ = [("fuse", ctypes.c_void_p), ("uid", c_uid_t), ("gid", c_gid_t), ("pid", ctypes.c_int32),
                ("private_data", ctypes.c_void_p), ("umask", c_mode_t)]


FUSE_READDIR_PLUS = 1  # enum fuse_readdir_flags
FUSE_FILL_DIR_PLUS = 2  # enum fuse_fill_dir_flags

P = ctypes.POINTER
c_path = ctypes.c_char_p
fill_dir_t = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_char_p, P(c_stat), c_off_t, ctypes.c_int)

# The operations up to utimens, in the order of struct fuse_operations; the
# library takes the rest as absent.
OPERATIONS = [
    ("getattr", ctypes.c_int, [c_path, P(c_stat), P(fuse_file_info)]),
    ("readlink", ctypes.c_int, [c_path, ctypes.POINTER(ctypes.c_char), ctypes.c_size_t]),
    ("mknod", ctypes.c_int, [c_path, c_mode_t, c_dev_t]),
    ("mkdir", ctypes.c_int, [c_path, c_mode_t]),
    ("unlink", ctypes.c_int, [c_path]),
    ("rmdir", ctypes.c_int, [c_path]),
    ("symlink", ctypes.c_int, [c_path, c_path]),
    ("rename", ctypes.c_int, [c_path, c_path, ctypes.c_uint]),
    ("link", ctypes.c_int, [c_path, c_path]),
    ("chmod", ctypes.c_int, [c_path, c_mode_t, P(fuse_file_info)]),
    ("chown", ctypes.c_int, [c_path, c_uid_t, c_gid_t, P(fuse_file_info)]),
    ("truncate", ctypes.c_int, [c_path, c_off_t, P(fuse_file_info)]),
    ("open", ctypes.c_int, [c_path, P(fuse_file_info)]),
    ("read", ctypes.c_int, [c_path, ctypes.POINTER(ctypes.c_char), ctypes.c_size_t, c_off_t, P(fuse_file_info)]),
    ("write", ctypes.c_int, [c_path, ctypes.POINTER(ctypes.c_char), ctypes.c_size_t, c_off_t, P(fuse_file_info)]),
    ("statfs", ctypes.c_int, [c_path, P(c_statvfs)]),
    ("flush", ctypes.c_int, [c_path, P(fuse_file_info)]),
    ("release", ctypes.c_int, [c_path, P(fuse_file_info)]),
    ("fsync", ctypes.c_int, [c_path, ctypes.c_int, P(fuse_file_info)]),
    ("setxattr", ctypes.c_int, [c_path, c_path, ctypes.POINTER(ctypes.c_char), ctypes.c_size_t, ctypes.c_int]),
    ("getxattr", ctypes.c_int, [c_path, c_path, ctypes.POINTER(ctypes.c_char), ctypes.c_size_t]),
    ("listxattr", ctypes.c_int, [c_path, ctypes.POINTER(ctypes.c_char), ctypes.c_size_t]),
    ("removexattr", ctypes.c_int, [c_path, c_path]),
    ("opendir", ctypes.c_int, [c_path, P(fuse_file_info)]),
    ("readdir", ctypes.c_int, [c_path, ctypes.c_void_p, fill_dir_t, c_off_t, P(fuse_file_info), ctypes.c_int]),
    ("releasedir", ctypes.c_int, [c_path, P(fuse_file_info)]),
    ("fsyncdir", ctypes.c_int, [c_path, ctypes.c_int, P(fuse_file_info)]),
    ("init", ctypes.c_void_p, [P(fuse_conn_info), ctypes.c_void_p]),
    ("destroy", None, [ctypes.c_void_p]),
    ("access", ctypes.c_int, [c_path, ctypes.c_int]),
    ("create", ctypes.c_int, [c_path, c_mode_t, P(fuse_file_info)]),
    ("lock", ctypes.c_int, [c_path, P(fuse_file_info), ctypes.c_int, ctypes.c_void_p]),
    ("utimens", ctypes.c_int, [c_path, P(c_timespec), P(fuse_file_info)]),
]
PROTOTYPES = {name: ctypes.CFUNCTYPE(result, *arguments) for name, result, arguments in OPERATIONS}


class fuse_operations(ctypes.Structure):
    _fields_ = [(name, PROTOTYPES[name]) for name, _, _ in OPERATIONS]


class fuse_args(ctypes.Structure):
    _fields_ = [("argc", ctypes.c_int), ("argv", P(ctypes.c_char_p)), ("allocated", ctypes.c_int)]


def load_libfuse():
    for name in ("libfuse3.so.3", ctypes.util.find_library("fuse3")):
        if not name:
            continue
        try:
            library = ctypes.CDLL(name)
        except OSError:
            continue
        signatures = {
            "fuse_new": ([P(fuse_args), P(fuse_operations), ctypes.c_size_t, ctypes.c_void_p], ctypes.c_void_p),
            "fuse_mount": ([ctypes.c_void_p, ctypes.c_char_p], ctypes.c_int),
            "fuse_get_session": ([ctypes.c_void_p], ctypes.c_void_p),
            "fuse_set_signal_handlers": ([ctypes.c_void_p], ctypes.c_int),
            "fuse_remove_signal_handlers": ([ctypes.c_void_p], None),
            "fuse_loop_cfg_create": ([], ctypes.c_void_p),
            "fuse_loop_cfg_set_max_threads": ([ctypes.c_void_p, ctypes.c_uint], None),
            "fuse_loop_cfg_destroy": ([ctypes.c_void_p], None),
            "fuse_loop_mt": ([ctypes.c_void_p, ctypes.c_void_p], ctypes.c_int),
            "fuse_unmount": ([ctypes.c_void_p], None),
            "fuse_destroy": ([ctypes.c_void_p], None),
            "fuse_get_context": ([], P(fuse_context)),
        }
        try:
            for function, (arguments, result) in signatures.items():
                getattr(library, function).argtypes = arguments
                getattr(library, function).restype = result
        except AttributeError:  # older than libfuse 3.12
            continue
        return library
    return None


def serve(libfuse, table, mountpoint, options, threads):
    """Mounts the share and serves it until it is unmounted or told to end."""
    arguments = [os.fsencode(sys.argv[0]), b"-o", os.fsencode(options)]
    argv = (ctypes.c_char_p * len(arguments))(*arguments)
    args = fuse_args(len(arguments), argv, 0)
    fuse = libfuse.fuse_new(ctypes.byref(args), ctypes.byref(table), ctypes.sizeof(table), None)
    if not fuse:
        return 1
    status = 1
    if libfuse.fuse_mount(fuse, os.fsencode(mountpoint)) == 0:
        session = libfuse.fuse_get_session(fuse)
        libfuse.fuse_set_signal_handlers(session)
        config = libfuse.fuse_loop_cfg_create()
        libfuse.fuse_loop_cfg_set_max_threads(config, threads)
        status = 1 if libfuse.fuse_loop_mt(fuse, config) else 0
        libfuse.fuse_loop_cfg_destroy(config)
        libfuse.fuse_remove_signal_handlers(session)
        libfuse.fuse_unmount(fuse)
    libfuse.fuse_destroy(fuse)
    return status


# ---------------------------------------------------------------------------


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


def fill_stat(target, st):
    target.st_dev, target.st_ino, target.st_nlink = st.st_dev, st.st_ino, st.st_nlink
    target.st_mode, target.st_uid, target.st_gid = st.st_mode, st.st_uid, st.st_gid
    target.st_rdev, target.st_size = st.st_rdev, st.st_size
    target.st_blksize, target.st_blocks = st.st_blksize, st.st_blocks
    for field, ns in (("st_atim", st.st_atime_ns), ("st_mtim", st.st_mtime_ns), ("st_ctim", st.st_ctime_ns)):
        stamp = getattr(target, field)
        stamp.tv_sec, stamp.tv_nsec = divmod(ns, 1_000_000_000)


class HangingShare:
    def __init__(self, libfuse, backing, log, hang_flag, delay_file, delay_ms, eio_file=None, stall_file=None):
        self.libfuse = libfuse
        self.backing = os.path.realpath(backing)
        self.log = log
        self.log_lock = threading.Lock()
        self.hang_flag = hang_flag
        self.delay_file = delay_file
        self.delay_ms = delay_ms
        self.eio_file = eio_file
        self.stall_file = stall_file
        self.dirs = {}  # open folder's handle → the names it lists
        self.dirs_lock = threading.Lock()
        self.next_dir = 1

    def record(self, op, path):
        tid = self.libfuse.fuse_get_context().contents.pid
        line = f"{tid}\t{process_of(tid) if tid else 0}\t{op}\t{path}\n"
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

    def stalled(self, path):
        """Whether calls on `path` wait now: it or a folder above it is in the stall file."""
        if not self.stall_file or not path:
            return False
        try:
            with open(self.stall_file, encoding="utf-8") as f:
                listed = {line.strip().rstrip("/") for line in f if line.strip()}
        except OSError:
            return False
        return any(path == stalled or path.startswith(stalled + "/") for stalled in listed if stalled)

    def hold(self, path=""):
        ms = self.delay()
        if ms > 0:
            time.sleep(ms / 1000)
        while self.hang_flag and os.path.lexists(self.hang_flag):
            time.sleep(0.05)
        while self.stalled(path):
            time.sleep(0.05)

    def real(self, path):
        return self.backing + path

    def operations(self):
        """The C table: each call is logged and held, then passed through."""
        table = fuse_operations()
        self.kept = []  # the callbacks live as long as the mount
        for name, _, _ in OPERATIONS:
            method = getattr(self, "op_" + name, None)
            if method is None:
                continue
            callback = PROTOTYPES[name](self.wrapped(name, method))
            self.kept.append(callback)
            setattr(table, name, callback)
        return table

    def wrapped(self, name, method):
        held = name not in ("init", "destroy")  # the share's own calls, at mount and unmount (none here)

        def call(*args):
            try:
                if held:
                    path = os.fsdecode(args[0]) if args and isinstance(args[0], bytes) else ""
                    self.record(name, path)
                    self.hold(path)
                    if path and path in self.failing():
                        return -errno.EIO
                result = method(*args)
                return 0 if result is None else result
            except OSError as error:
                return -(error.errno or errno.EIO)
            except Exception as error:  # noqa: BLE001 — a fault of the share itself
                print(f"hanging share: {name}: {error!r}", file=sys.stderr)
                return -errno.EIO
        return call

    # The file system: every call passes through to the backing folder.

    def op_init(self, conn, config):
        # Names of one folder are looked up side by side (libfuse asks for it
        # where the kernel can; said here so that no default takes it away).
        info = conn.contents
        if info.capable & FUSE_CAP_PARALLEL_DIROPS:
            info.want |= FUSE_CAP_PARALLEL_DIROPS

    def op_getattr(self, path, stat, fi):
        fill_stat(stat.contents, os.lstat(self.real(os.fsdecode(path))))

    def op_readlink(self, path, buffer, size):
        target = os.readlink(os.fsencode(self.real(os.fsdecode(path))))
        data = target[: size - 1] + b"\0"
        ctypes.memmove(buffer, data, len(data))

    def op_mknod(self, path, mode, dev):
        os.mknod(self.real(os.fsdecode(path)), mode, dev)

    def op_mkdir(self, path, mode):
        os.mkdir(self.real(os.fsdecode(path)), mode)

    def op_unlink(self, path):
        os.unlink(self.real(os.fsdecode(path)))

    def op_rmdir(self, path):
        os.rmdir(self.real(os.fsdecode(path)))

    def op_symlink(self, target, path):
        os.symlink(os.fsdecode(target), self.real(os.fsdecode(path)))

    def op_rename(self, old, new, flags):
        if flags:
            raise OSError(errno.EINVAL, "rename flags")
        os.rename(self.real(os.fsdecode(old)), self.real(os.fsdecode(new)))

    def op_link(self, source, target):
        os.link(self.real(os.fsdecode(source)), self.real(os.fsdecode(target)))

    def op_chmod(self, path, mode, fi):
        os.chmod(self.real(os.fsdecode(path)), mode)

    def op_chown(self, path, uid, gid, fi):
        os.lchown(self.real(os.fsdecode(path)), -1 if uid == 0xFFFFFFFF else uid, -1 if gid == 0xFFFFFFFF else gid)

    def op_truncate(self, path, length, fi):
        if fi:
            os.ftruncate(fi.contents.fh, length)
        else:
            os.truncate(self.real(os.fsdecode(path)), length)

    def op_open(self, path, fi):
        fi.contents.fh = os.open(self.real(os.fsdecode(path)), fi.contents.flags & ~os.O_CREAT)

    def op_create(self, path, mode, fi):
        fi.contents.fh = os.open(self.real(os.fsdecode(path)), fi.contents.flags | os.O_CREAT, mode)

    def op_read(self, path, buffer, size, offset, fi):
        data = os.pread(fi.contents.fh, size, offset)
        ctypes.memmove(buffer, data, len(data))
        return len(data)

    def op_write(self, path, buffer, size, offset, fi):
        return os.pwrite(fi.contents.fh, ctypes.string_at(buffer, size), offset)

    def op_statfs(self, path, target):
        st = os.statvfs(self.real(os.fsdecode(path)))
        result = target.contents
        for key in ("f_bsize", "f_frsize", "f_blocks", "f_bfree", "f_bavail", "f_files", "f_ffree", "f_favail",
                    "f_flag", "f_namemax"):
            setattr(result, key, getattr(st, key))

    def op_flush(self, path, fi):
        return 0

    def op_release(self, path, fi):
        os.close(fi.contents.fh)

    def op_fsync(self, path, datasync, fi):
        if datasync:
            os.fdatasync(fi.contents.fh)
        else:
            os.fsync(fi.contents.fh)

    def op_setxattr(self, path, name, value, size, flags):
        os.setxattr(self.real(os.fsdecode(path)), os.fsdecode(name), ctypes.string_at(value, size), flags,
                    follow_symlinks=False)

    @staticmethod
    def answer(data, buffer, size):
        """An attribute call's answer: the size asked for (size 0), or the bytes."""
        if size == 0:
            return len(data)
        if len(data) > size:
            raise OSError(errno.ERANGE, "buffer")
        ctypes.memmove(buffer, data, len(data))
        return len(data)

    def op_getxattr(self, path, name, buffer, size):
        value = os.getxattr(self.real(os.fsdecode(path)), os.fsdecode(name), follow_symlinks=False)
        return self.answer(value, buffer, size)

    def op_listxattr(self, path, buffer, size):
        names = b"".join(os.fsencode(name) + b"\0"
                         for name in os.listxattr(self.real(os.fsdecode(path)), follow_symlinks=False))
        return self.answer(names, buffer, size)

    def op_removexattr(self, path, name):
        os.removexattr(self.real(os.fsdecode(path)), os.fsdecode(name), follow_symlinks=False)

    def op_opendir(self, path, fi):
        names = [b".", b".."] + sorted(os.listdir(os.fsencode(self.real(os.fsdecode(path)))))
        with self.dirs_lock:
            handle = self.next_dir
            self.next_dir += 1
            self.dirs[handle] = names
        fi.contents.fh = handle

    def op_readdir(self, path, buffer, filler, offset, fi, flags):
        with self.dirs_lock:
            names = self.dirs.get(fi.contents.fh, [])
        # Asked for the entries with their attributes (READDIRPLUS, as NFS and
        # SMB answer a listing), the kernel learns the names as it lists them.
        plus = flags & FUSE_READDIR_PLUS
        folder = os.fsencode(self.real(os.fsdecode(path)))
        # Each entry carries its offset (the next one's index): the library
        # then hands the kernel the entries' nodes with their attributes.
        # Without them, each entry still carries its type, as a server's
        # listing does (NFS, SMB).
        status = c_stat()
        for index in range(offset, len(names)):
            name = names[index]
            attributes = None
            fill = 0
            if name not in (b".", b".."):
                try:
                    found = os.lstat(os.path.join(folder, name))
                    if plus:
                        fill_stat(status, found)
                        fill = FUSE_FILL_DIR_PLUS
                    else:
                        ctypes.memset(ctypes.addressof(status), 0, ctypes.sizeof(status))
                        status.st_ino, status.st_mode = found.st_ino, found.st_mode & 0o170000
                    attributes = ctypes.pointer(status)
                except OSError:
                    pass
            if filler(buffer, name, attributes, index + 1, fill):
                break

    def op_releasedir(self, path, fi):
        with self.dirs_lock:
            self.dirs.pop(fi.contents.fh, None)

    def op_fsyncdir(self, path, datasync, fi):
        return 0

    def op_access(self, path, mode):
        if not os.access(self.real(os.fsdecode(path)), mode):
            raise OSError(errno.EACCES, "access")

    def op_utimens(self, path, times, fi):
        real = self.real(os.fsdecode(path))
        if not times:
            os.utime(real, follow_symlinks=False)
            return
        UTIME_NOW, UTIME_OMIT = (1 << 30) - 1, (1 << 30) - 2
        current = os.lstat(real)
        stamps = []
        for index, old in ((0, current.st_atime_ns), (1, current.st_mtime_ns)):
            stamp = times[index]
            if stamp.tv_nsec == UTIME_OMIT:
                stamps.append(old)
            elif stamp.tv_nsec == UTIME_NOW:
                stamps.append(time.time_ns())
            else:
                stamps.append(stamp.tv_sec * 1_000_000_000 + stamp.tv_nsec)
        os.utime(real, ns=tuple(stamps), follow_symlinks=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("backing", help="the folder the share shows")
    parser.add_argument("mountpoint")
    parser.add_argument("--log", required=True, help="one line per call")
    parser.add_argument("--hang-flag", help="every call waits while this path exists")
    parser.add_argument("--delay-file", help="a file holding the delay of each call in ms")
    parser.add_argument("--delay", type=int, default=0, help="the delay of each call in ms")
    parser.add_argument("--eio-file", help="a file listing paths of the share whose calls fail with EIO")
    parser.add_argument("--stall-file", help="a file listing paths of the share whose calls, and those below them, wait")
    options = parser.parse_args()
    libfuse = load_libfuse()
    if libfuse is None:
        print("hanging share: libfuse3 (libfuse3-3) is missing", file=sys.stderr)
        return 1
    with open(options.log, "a", encoding="utf-8") as log:
        share = HangingShare(libfuse, options.backing, log, options.hang_flag, options.delay_file, options.delay,
                             options.eio_file, options.stall_file)
        table = share.operations()
        # No kernel caching of names and attributes: every look reaches the share.
        return serve(libfuse, table, options.mountpoint,
                     "allow_other,default_permissions,fsname=hanging_share,"
                     "attr_timeout=0,entry_timeout=0,negative_timeout=0", threads=128)

if __name__ == "__main__":
    sys.exit(main())
