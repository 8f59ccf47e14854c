#!/usr/bin/env python3
"""The include check names a file that compiles only inside its unity batch.

A small build directory holds one unity batch of two files: the first includes
<fcntl.h>, the second uses O_NOFOLLOW without it, so the batch compiles and the
second file alone does not. The check must fail naming the second file; by
default it looks only at what changed since the recorded base commit.

Usage: check_includes_test.py CHECK_SCRIPT [CXX]
"""
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = str(pathlib.Path(sys.argv[1]).resolve()) if len(sys.argv) > 1 else str(pathlib.Path(__file__).resolve().parents[2] / "scripts/check-includes")
CXX = sys.argv[2] if len(sys.argv) > 2 else "c++"

FIRST = "#include <fcntl.h>\nint first() { return O_RDONLY; }\n"
SECOND_RELYING = "int second() { return O_NOFOLLOW; }\n"
SECOND_FIXED = "#include <fcntl.h>\n" + SECOND_RELYING


class CheckIncludes(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.repo = pathlib.Path(self.dir.name)
        (self.repo / "scripts").mkdir()
        self.build = self.repo / "build"
        unity_dir = self.build / "CMakeFiles/t.dir/Unity"
        unity_dir.mkdir(parents=True)
        self.first = self.repo / "first.cpp"
        self.second = self.repo / "second.cpp"
        self.first.write_text(FIRST)
        self.second.write_text(SECOND_FIXED)
        unity = unity_dir / "unity_0_cxx.cxx"
        unity.write_text(f'/* generated */\n#include "{self.first}"\n\n#include "{self.second}"\n')
        (self.build / "compile_commands.json").write_text(json.dumps([{
            "directory": str(self.build),
            "command": f"{CXX} -std=c++17 -Werror -o CMakeFiles/t.dir/Unity/unity_0_cxx.cxx.o -c {unity}",
            "file": str(unity),
        }]))
        (self.repo / ".gitignore").write_text("build/\n")
        self.git("init", "-q")
        self.git("add", ".")
        self.git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "start")

    def tearDown(self):
        self.dir.cleanup()

    def git(self, *args):
        subprocess.run(["git", *args], cwd=self.repo, check=True, capture_output=True)

    def check(self, *args):
        return subprocess.run([sys.executable, CHECK, str(self.build), *args], cwd=self.repo,
                              capture_output=True, text=True)

    def test_a_file_that_relies_on_its_batch_is_named(self):
        self.assertEqual(self.check("--all").returncode, 0)
        self.second.write_text(SECOND_RELYING)
        run = self.check("--all")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn(str(self.second), run.stderr)
        self.assertNotIn(f"{self.first} does not compile", run.stderr)

    def test_by_default_only_what_changed_since_the_base_is_compiled(self):
        # Record the base: everything passes now.
        record = self.check("--all", "--record")
        self.assertEqual(record.returncode, 0, record.stderr)
        self.git("add", ".")
        self.git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "base recorded")
        self.assertIn("0 files", self.check().stdout)
        # A change to the second file is checked, and its fault found.
        self.second.write_text(SECOND_RELYING)
        run = self.check()
        self.assertNotEqual(run.returncode, 0)
        self.assertIn(str(self.second), run.stderr)

    def test_an_unknown_base_checks_every_file(self):
        (self.repo / "scripts/include-check-base").write_text("0" * 40 + "\n")
        self.second.write_text(SECOND_RELYING)
        self.git("add", ".")
        self.git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "fault")
        run = self.check()
        self.assertNotEqual(run.returncode, 0)
        self.assertIn(str(self.second), run.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
