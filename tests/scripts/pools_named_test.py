#!/usr/bin/env python3
"""Every QtConcurrent call in the sources names one of the program's pools.

Qt's global pool is Qt's own: Qt 6.4 splits the window's large fills and
image conversions over it, so a task of ours that blocks there (a file that
never answers) would stop the window from drawing. A call without a pool
runs there; this test names each one.
"""
import pathlib
import re
import sys

CALL = re.compile(r"QtConcurrent::(run|map|mapped|mappedReduced|filter|filtered|filteredReduced|"
                  r"blockingMap|blockingMapped|blockingMappedReduced|blockingFilter|blockingFiltered|"
                  r"blockingFilteredReduced|task)\(\s*")
# The first argument is the pool: the program's pool list, or a pool handed in.
POOL = re.compile(r"&?(ThreadPools::pool\(|pool\b|m_pool\b)")


def main(source: pathlib.Path) -> int:
    unnamed = []
    for path in sorted(source.rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        text = path.read_text(errors="replace")
        for call in CALL.finditer(text):
            if not POOL.match(text, call.end()):
                line = text.count("\n", 0, call.start()) + 1
                unnamed.append(f"{path.relative_to(source.parent)}:{line}: QtConcurrent::{call.group(1)} names no pool")
    for entry in unnamed:
        print(entry)
    if unnamed:
        print("pools_named: give each call a pool of ThreadPools (Qt's global pool is Qt's own)")
        return 1
    print("pools_named: every QtConcurrent call names its pool")
    return 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
