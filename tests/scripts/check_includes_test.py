#!/usr/bin/env python3
"""The include check names a file that compiles only inside its unity batch.

A small build directory holds one unity batch of two files: the first includes
<fcntl.h>, the second uses O_NOFOLLOW without it, so the batch compiles and the
second file alone does not. The check must fail naming the second file; by
default it looks only at what changed since the base it finds (the upstream's
merge base, or the previous landing).

Usage: check_includes_test.py CHECK_SCRIPT [CXX]
"""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = str(pathlib.Path(sys.argv[1]).resolve()) if len(sys.argv) > 1 else str(pathlib.Path(__file__).resolve().parents[2] / "scripts/check-includes")
NOW = 1_700_000_000
# The check finds its base by itself here, whatever base the run around the test was given.
CHECK_ENV = {k: v for k, v in os.environ.items() if k != "TOLLIN_INCLUDE_BASE"}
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
        self.commit("start", NOW)

    def tearDown(self):
        self.dir.cleanup()

    def git(self, *args, when=None):
        env = dict(os.environ)
        if when is not None:
            env["GIT_COMMITTER_DATE"] = env["GIT_AUTHOR_DATE"] = f"{when} +0000"
        subprocess.run(["git", *args], cwd=self.repo, check=True, capture_output=True, env=env)

    def commit(self, message, when):
        self.git("add", ".")
        self.git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", message, when=when)

    def check(self, *args, cwd=None):
        return subprocess.run([sys.executable, CHECK, str(self.build), *args], cwd=cwd or self.repo,
                              capture_output=True, text=True, env=CHECK_ENV)

    def test_a_file_that_relies_on_its_batch_is_named(self):
        self.assertEqual(self.check("--all").returncode, 0)
        self.second.write_text(SECOND_RELYING)
        run = self.check("--all")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn(str(self.second), run.stderr)
        self.assertNotIn(f"{self.first} does not compile", run.stderr)

    def test_by_default_only_what_changed_since_the_previous_landing_is_compiled(self):
        # The set-up commit is the landing: the session's commits come hours later.
        later = NOW + 5 * 3600
        (self.repo / "notes.txt").write_text("a session's first commit\n")
        self.commit("session", later)
        run = self.check()
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("0 files", run.stdout)
        self.assertIn("previous landing", run.stdout)
        # A change to the second file, committed or not, is checked and its fault found.
        self.second.write_text(SECOND_RELYING)
        self.commit("fault", later + 60)
        run = self.check()
        self.assertNotEqual(run.returncode, 0)
        self.assertIn(str(self.second), run.stderr)

    def test_a_history_younger_than_a_session_checks_every_file(self):
        self.second.write_text(SECOND_RELYING)
        self.commit("fault", NOW + 60)
        run = self.check()
        self.assertNotEqual(run.returncode, 0)
        self.assertIn(str(self.second), run.stderr)

    def test_a_branch_is_compared_with_its_upstream(self):
        clone = pathlib.Path(self.dir.name + "-clone")
        subprocess.run(["git", "clone", "-q", str(self.repo), str(clone)], check=True)
        try:
            build = clone / "build"
            shutil.copytree(self.build, build)
            commands = (build / "compile_commands.json").read_text().replace(str(self.repo), str(clone))
            (build / "compile_commands.json").write_text(commands)
            for unity in build.rglob("unity_*.cxx"):
                unity.write_text(unity.read_text().replace(str(self.repo), str(clone)))
            (clone / "second.cpp").write_text(SECOND_RELYING)
            subprocess.run(["git", "-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qam", "fault"],
                           cwd=clone, check=True)
            run = subprocess.run([sys.executable, CHECK, str(build)], cwd=clone, capture_output=True, text=True,
                                 env=CHECK_ENV)
            self.assertNotEqual(run.returncode, 0)
            self.assertIn(str(clone / "second.cpp"), run.stderr)
        finally:
            shutil.rmtree(clone)

    def test_a_shallow_clone_that_misses_the_base_says_so_and_passes(self):
        (self.repo / "notes.txt").write_text("a session's first commit\n")
        self.commit("session", NOW + 5 * 3600)
        clone = pathlib.Path(self.dir.name + "-shallow")
        subprocess.run(["git", "clone", "-q", "--depth", "1", f"file://{self.repo}", str(clone)], check=True)
        try:
            run = subprocess.run([sys.executable, CHECK, str(self.build)], cwd=clone, capture_output=True, text=True,
                                 env=CHECK_ENV)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn("nothing checked", run.stdout)
            self.assertIn("shallow", run.stdout)
        finally:
            shutil.rmtree(clone)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
