#!/usr/bin/python3
"""The probable stack of a thread that waits in a system call.

  blocked_stack.py [--limit SECONDS] PID [TID]

A thread that waits on a FUSE share that does not answer cannot be stopped
(the kernel waits for the share's answer, and only a fatal signal ends that
wait), so a debugger cannot attach to it. This reads what the kernel shows
without stopping it: the system call and its path argument
(/proc/PID/task/TID/syscall), then the thread's stack (/proc/PID/mem) from
its stack pointer up, keeping each word that points just after a call
instruction in an executable mapping: the return addresses of the live
frames, innermost first. Where the saved frame pointers chain frames, stale
addresses between them are skipped; elsewhere a stale one may slip in. Each is named with
addr2line (function, file and line where the binary has line tables), else
with the nearest exported symbol. TID defaults to PID, the main thread.
Needs the right to trace PID (root, or the same user). With --limit, the
names are looked up for at most that long (addr2line over a large sanitizer
binary can take minutes on a loaded machine); frames not named by then are
printed as file and offset. What the thread waits in is printed first.
"""

import bisect
import os
import re
import subprocess
import sys
import time

# x86-64 system calls that take a path, and the argument that holds it.
PATH_CALLS = {
    2: ("open", 0), 4: ("stat", 0), 6: ("lstat", 0), 21: ("access", 0),
    82: ("rename", 0), 83: ("mkdir", 0), 84: ("rmdir", 0), 87: ("unlink", 0),
    89: ("readlink", 0), 137: ("statfs", 0), 188: ("setxattr", 0),
    189: ("lsetxattr", 0), 191: ("getxattr", 0), 192: ("lgetxattr", 0),
    194: ("listxattr", 0), 195: ("llistxattr", 0), 197: ("removexattr", 0),
    198: ("lremovexattr", 0), 257: ("openat", 1), 258: ("mkdirat", 1),
    262: ("newfstatat", 1), 263: ("unlinkat", 1), 264: ("renameat", 1),
    267: ("readlinkat", 1), 269: ("faccessat", 1), 316: ("renameat2", 1),
    254: ("inotify_add_watch", 1), 332: ("statx", 1), 439: ("faccessat2", 1),
}
OTHER_CALLS = {
    0: "read", 1: "write", 3: "close", 5: "fstat", 7: "poll", 8: "lseek", 16: "ioctl",
    17: "pread64", 18: "pwrite64", 23: "select", 72: "fcntl", 74: "fsync",
    78: "getdents", 138: "fstatfs", 190: "fsetxattr", 193: "fgetxattr", 196: "flistxattr",
    202: "futex", 217: "getdents64", 232: "epoll_wait", 270: "pselect6", 271: "ppoll",
    281: "epoll_pwait",
}


def read_mem(mem, address, size):
    try:
        mem.seek(address)
        return mem.read(size)
    except (OSError, OverflowError, ValueError):
        return b""


def c_string(mem, address):
    data = read_mem(mem, address, 4096)
    return data.split(b"\0", 1)[0].decode("utf-8", "replace")


def executable_mappings(pid):
    """(start, end, file, bias) of each executable file mapping, sorted."""
    lowest = {}
    mappings = []
    with open(f"/proc/{pid}/maps", encoding="utf-8") as maps:
        for line in maps:
            fields = line.split(maxsplit=5)
            if len(fields) < 6 or not fields[5].startswith("/"):
                continue
            start, end = (int(x, 16) for x in fields[0].split("-"))
            path = fields[5].strip()
            lowest[path] = min(lowest.get(path, start), start)
            if "x" in fields[1]:
                mappings.append((start, end, path))
    return sorted((s, e, p, lowest[p]) for s, e, p in mappings)


def stack_range(pid, sp):
    with open(f"/proc/{pid}/maps", encoding="utf-8") as maps:
        for line in maps:
            start, end = (int(x, 16) for x in line.split()[0].split("-"))
            if start <= sp < end:
                return end
    return sp + 512 * 1024


def follows_call(mem, address):
    """Whether the bytes before `address` end in a call instruction."""
    before = read_mem(mem, address - 7, 7)
    if len(before) < 7:
        return False
    if before[2] == 0xE8:  # call rel32
        return True
    for length in (2, 3, 4, 6, 7):  # call r/m64: ff /2, with its addressing bytes
        start = 7 - length
        if before[start] == 0xFF and (before[start + 1] >> 3) & 7 == 2:
            return True
        if start > 0 and before[start - 1] in (0x41, 0x43) and before[start] == 0xFF \
                and (before[start + 1] >> 3) & 7 == 2:
            return True
    return False


class Symbols:
    def __init__(self, deadline):
        self.exported = {}
        self.deadline = deadline

    def left(self):
        return None if self.deadline is None else max(0.0, self.deadline - time.monotonic())

    def name(self, path, offset):
        names = self.addr2line(path, [offset])
        return names[0]

    def addr2line(self, path, offsets):
        left = self.left()
        out = []
        if left is None or left > 0:
            try:
                out = subprocess.run(["addr2line", "-f", "-C", "-e", path] + [hex(o) for o in offsets],
                                     capture_output=True, text=True,
                                     timeout=120 if left is None else left).stdout.splitlines()
            except (OSError, subprocess.TimeoutExpired):
                out = []
        names = []
        for index, offset in enumerate(offsets):
            function = out[2 * index] if 2 * index < len(out) else "??"
            where = out[2 * index + 1] if 2 * index + 1 < len(out) else "??:0"
            if function == "??":
                if self.left() == 0:
                    names.append(f"{os.path.basename(path)}+{offset:#x} (not named within the limit)")
                    continue
                function = self.nearest_exported(path, offset)
            where = "" if where.startswith("??") else " at " + re.sub(r" \(discriminator \d+\)", "", where)
            names.append(function + where)
        return names

    def nearest_exported(self, path, offset):
        if path not in self.exported:
            table = []
            left = self.left()
            try:
                out = subprocess.run(["nm", "-D", "-C", "--defined-only", path],
                                     capture_output=True, text=True,
                                     timeout=120 if left is None else max(left, 0.1)).stdout
                for line in out.splitlines():
                    parts = line.split(" ", 2)
                    if len(parts) == 3 and parts[1] in "TtWw":
                        table.append((int(parts[0], 16), parts[2]))
            except (OSError, subprocess.TimeoutExpired, ValueError):
                pass
            table.sort()
            self.exported[path] = table
        table = self.exported[path]
        index = bisect.bisect_right(table, (offset, "\uffff")) - 1
        if index < 0:
            return "?? in " + os.path.basename(path)
        return f"{table[index][1]}+{offset - table[index][0]:#x} in {os.path.basename(path)}"


def describe(pid, tid, deadline=None, say=None):
    try:
        with open(f"/proc/{pid}/task/{tid}/syscall", encoding="utf-8") as f:
            state = f.read().split()
    except OSError as error:
        return [f"cannot read the thread's state: {error}"]
    if not state or state[0] == "running":
        return ["the thread is running, not waiting in a system call"]
    number = int(state[0])
    arguments = [int(x, 16) for x in state[1:7]]
    sp, pc = int(state[7], 16), int(state[8], 16)
    lines = []
    # The kernel's side of the wait (root only) tells a wait on a FUSE file system.
    try:
        with open(f"/proc/{pid}/task/{tid}/stack", encoding="utf-8") as f:
            on_fuse = " on a FUSE file system" if "fuse_" in f.read() else ""
    except OSError:
        on_fuse = ""
    with open(f"/proc/{pid}/mem", "rb", buffering=0) as mem:
        if number in PATH_CALLS:
            name, argument = PATH_CALLS[number]
            lines.append(f"waiting in {name}(\"{c_string(mem, arguments[argument])}\"){on_fuse}")
        else:
            lines.append(f"waiting in {OTHER_CALLS.get(number, f'system call {number}')}{on_fuse}")
        if say:
            say(lines.pop())
        mappings = executable_mappings(pid)
        starts = [m[0] for m in mappings]

        def mapping(address):
            index = bisect.bisect_right(starts, address) - 1
            if index >= 0 and address < mappings[index][1]:
                return mappings[index]
            return None

        top = min(stack_range(pid, sp), sp + 1024 * 1024)
        data = read_mem(mem, sp, top - sp)

        def word_at(index):
            return int.from_bytes(data[index:index + 8], "little")

        # Return addresses on the stack, by their offset from the stack pointer.
        found = [index for index in range(0, len(data) - 7, 8)
                 if mapping(word_at(index)) and follows_call(mem, word_at(index))]
        position = {index: n for n, index in enumerate(found)}
        # A callee that keeps frame pointers saved its caller's frame base
        # just below the return address: where that base leads to a return
        # address further up, the words between belong to no live frame
        # (stale addresses of earlier calls) and are skipped.
        frames = [pc]
        n = 0
        while n < len(found):
            index = found[n]
            frames.append(word_at(index))
            saved = word_at(index - 8) - sp + 8 if index >= 8 else -1
            n = position[saved] if saved > index and saved in position else n + 1
        by_file = {}
        for address in frames:
            start, end, path, bias = mapping(address) or (0, 0, "", 0)
            if path:
                by_file.setdefault(path, []).append(address - bias)
        symbols = Symbols(deadline)
        names = {path: dict(zip(offsets, symbols.addr2line(path, offsets)))
                 for path, offsets in by_file.items()}
        for depth, address in enumerate(frames):
            found = mapping(address)
            if not found:
                lines.append(f"#{depth:<3} {address:#x}")
                continue
            _, _, path, bias = found
            lines.append(f"#{depth:<3} {names[path][address - bias]}")
    return lines


def main():
    arguments = sys.argv[1:]
    deadline = None
    if len(arguments) >= 2 and arguments[0] == "--limit":
        deadline = time.monotonic() + float(arguments[1])
        arguments = arguments[2:]
    if len(arguments) not in (1, 2):
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    pid = int(arguments[0])
    tid = int(arguments[1]) if len(arguments) == 2 else pid

    def say(line):
        print(line, flush=True)

    for line in describe(pid, tid, deadline, say):
        say(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
