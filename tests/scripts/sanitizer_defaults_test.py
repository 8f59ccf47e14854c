#!/usr/bin/env python3
"""The sanitizer build's program starts with the new/delete size check off,
and ASAN_OPTIONS in the environment still decides over that default.

AddressSanitizer prints every flag with its value at start when asked for its
help; the program is then stopped before it opens a window (a display
platform that does not exist), since only the flags are looked at.

Usage: sanitizer_defaults_test.py PROGRAM
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else "build/asan/tollin"


def flag_value(name, asan_options):
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, ASAN_OPTIONS=asan_options, QT_QPA_PLATFORM="no-such-platform", HOME=home,
                   XDG_CONFIG_HOME=home, XDG_DATA_HOME=home, XDG_CACHE_HOME=home)
        env.pop("DISPLAY", None)
        run = subprocess.run([PROGRAM], env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             errors="replace", timeout=120)
    found = re.search(r"^\s*" + re.escape(name) + r"\n\s*- .*\(Current Value: (\w+)\)", run.stdout + run.stderr,
                      re.MULTILINE)
    return found.group(1) if found else None


class SanitizerDefaults(unittest.TestCase):
    def test_the_size_check_is_off_by_default(self):
        self.assertEqual(flag_value("new_delete_type_mismatch", "help=1"), "false")

    def test_the_environment_decides_over_the_default(self):
        self.assertEqual(flag_value("new_delete_type_mismatch", "help=1:new_delete_type_mismatch=1"), "true")

    def test_the_other_checks_stay_on(self):
        for name in ("alloc_dealloc_mismatch", "detect_leaks"):
            self.assertEqual(flag_value(name, "help=1"), "true", name)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
