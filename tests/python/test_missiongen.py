"""The Python module against the program: the same runs give the same
outcomes and files, a dict of files is never a directory, runs on one
directory from many threads each get their own files, and a mission file
is decoded field by field.

Needs MISSIONGEN and MISSIONKIT, the paths of the two programs; with
MISSIONGEN_EXPECT_PREFIX, also that the module is imported from there, and
MISSIONGEN_EXAMPLE names the example to run in place of the source tree's.
"""

import dataclasses
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import unittest
from unittest import mock

import missiongen

MISSIONGEN = os.environ["MISSIONGEN"]
MISSIONKIT = os.environ["MISSIONKIT"]


def fly_program(directory, arguments):
    """The program's run in directory: exit code, console bytes."""
    done = subprocess.run([MISSIONGEN] + arguments, cwd=directory, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, check=False)
    return done.returncode, done.stdout


class ModuleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp()
        cls.world_dir = os.path.join(cls.scratch, "world")
        subprocess.run([MISSIONKIT, "sample-world", cls.world_dir], check=True,
                       stdout=subprocess.DEVNULL)
        cls.world = missiongen.read_directory(cls.world_dir)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def copy_of_world(self, name):
        directory = os.path.join(self.scratch, name)
        shutil.copytree(self.world_dir, directory)
        return directory

    def test_imported_from_the_expected_prefix(self):
        prefix = os.environ.get("MISSIONGEN_EXPECT_PREFIX")
        if prefix is None:
            self.skipTest("no installed prefix to check")
        self.assertTrue(os.path.realpath(missiongen.__file__).startswith(
            os.path.realpath(prefix) + os.sep), missiongen.__file__)

    def test_runs_on_a_dict_give_what_the_program_gives(self):
        # (mode, seed, campaign) in order, each run on the files the one
        # before it left, as a campaign goes on.
        steps = [(-1, 1, None), (-1, 65535, None), (-5, 3, None), (-2, 7, "c"), (-3, 11, "c"),
                 (-4, 12, "c"), ("-1", "x", None), (-3, 2, "nothing")]
        directory = self.copy_of_world("steps")
        files = dict(self.world)
        for mode, seed, campaign in steps:
            arguments = ["ds", str(mode), str(seed)] + ([campaign] if campaign else [])
            code, console = fly_program(directory, arguments)
            outcome, files = missiongen.run(files, "ds", mode, seed, campaign)
            self.assertEqual(outcome.exit_code, code, arguments)
            self.assertEqual(outcome.console, console, arguments)
            self.assertEqual(files, missiongen.read_directory(directory), arguments)
        self.assertEqual(missiongen.read_directory(self.world_dir), self.world)

    def test_a_failed_run_is_an_outcome(self):
        outcome, files = missiongen.run({}, "nowhere", -1, 1)
        code, console = fly_program(self.copy_of_world("empty_like"), ["nowhere", "-1", "1"])
        self.assertEqual((outcome.exit_code, outcome.console), (code, console))
        self.assertTrue(outcome.key_wait)
        self.assertNotIn("missions.qvr", files)

    def test_failed_runs_without_a_key_wait(self):
        # (arguments, files removed first, exit code): a missing "ds.sav" in
        # mode -5 and a missing "balance.cmp" in mode -2 end the run at once.
        for arguments, removed, exit_code in [(["ds", "-5", "1"], "ds.sav", 1),
                                              (["ds", "-2", "1", "c"], "balance.cmp", 2)]:
            files = {name: content for name, content in self.world.items() if name != removed}
            directory = self.copy_of_world("no_" + removed)
            os.remove(os.path.join(directory, removed))
            outcome, _ = missiongen.run(files, *arguments)
            self.assertEqual((outcome.exit_code, outcome.console),
                             (exit_code, fly_program(directory, arguments)[1]), arguments)
            self.assertFalse(outcome.key_wait, arguments)

    def test_a_run_on_a_directory_works_there(self):
        directory = self.copy_of_world("in_place")
        outcome, files = missiongen.run(directory, "ds", -1, 1)
        self.assertEqual(outcome, missiongen.Outcome(0, b"", False))
        self.assertEqual(files, missiongen.read_directory(directory))
        self.assertNotIn("missions.qvr", self.world)
        self.assertEqual(len(files["missions.qvr"]), 664)
        _, from_dict = missiongen.run(self.world, "ds", -1, 1)
        self.assertEqual(files, from_dict)

    def test_runs_on_one_directory_from_many_threads_get_their_own_files(self):
        # Each run holds the directory until it has read what it left: its own
        # mission and run log, and no other run's temporary.
        scratch = tempfile.mkdtemp(dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
        self.addCleanup(shutil.rmtree, scratch)
        directory = os.path.join(scratch, "shared")
        shutil.copytree(self.world_dir, directory)
        expected_names = sorted(list(self.world) + ["ds.all", "missions.qvr"])
        wrong = []

        def fly(first_seed):
            for seed in range(first_seed, first_seed + 8 * 40, 8):
                outcome, files = missiongen.run(directory, "ds", -1, seed)
                mission = missiongen.decode_mission(files["missions.qvr"])
                if (outcome.exit_code != 0 or sorted(files) != expected_names
                        or mission.seed != seed
                        or not files["ds.all"].endswith(b"seed: %06d\r\n" % seed)):
                    wrong.append((seed, outcome, sorted(files), mission.seed))

        threads = [threading.Thread(target=fly, args=(k,)) for k in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(wrong, [])

    def test_arguments_the_interface_cannot_take_raise_before_any_call(self):
        world = {"ds.dat": b""}
        for given, error in [
                ((world, "ds\0x", -1, 1), ValueError), ((world, None, -1, 1), TypeError),
                ((world, b"ds", -1, 1), TypeError), ((world, "ds", -1, 1, "c\0"), ValueError),
                ((world, "ds", -1, 1, 7), TypeError), ((world, "ds", None, 1), TypeError),
                ((world, "ds", "-1\0", 1), ValueError), ((world, "ds", 32768, 1), ValueError),
                ((world, "ds", -32769, 1), ValueError), ((world, "ds", -1, None), TypeError),
                ((world, "ds", -1, -1), ValueError), ((world, "ds", -1, 65536), ValueError),
                ((world, "ds", -1, 1.0), TypeError), ((world, "ds", -1, True), TypeError),
                ((world, "ds", -1, "1\0"), ValueError), ((None, "ds", -1, 1), TypeError),
                ((self.world_dir + "\0x", "ds", -1, 1), ValueError),
                ((os.fsencode(self.world_dir) + b"\0", "ds", -1, 1), ValueError),
                (({"ds.dat\0x": b""}, "ds", -1, 1), ValueError),
                (({"ds.dat": "text"}, "ds", -1, 1), TypeError), (({1: b""}, "ds", -1, 1), TypeError)]:
            with mock.patch.object(missiongen._native, "library") as library, \
                    self.subTest(given=given):
                with self.assertRaises(error):
                    missiongen.run(*given)
                self.assertEqual(library.mock_calls, [])

    def test_a_seed_is_0_to_65535_and_its_argument_is_read_as_the_program_reads_it(self):
        _, lowest = missiongen.run(self.world, "ds", -1, 0)
        _, highest = missiongen.run(self.world, "ds", -1, 65535)
        self.assertEqual(missiongen.decode_mission(lowest["missions.qvr"]).seed, 0)
        self.assertEqual(missiongen.run(self.world, "ds", -1, "-1")[1], highest)
        self.assertEqual(missiongen.run(self.world, "ds", "65535", "65536")[1], lowest)

    def test_read_directory_leaves_symbolic_links_out(self):
        directory = self.copy_of_world("links")
        outside = os.path.join(self.scratch, "outside")
        with open(outside, "wb") as file:
            file.write(b"not the world's")
        os.symlink(outside, os.path.join(directory, "ds.sav.link"))
        os.symlink(self.world_dir, os.path.join(directory, "folder"))
        os.symlink("nowhere", os.path.join(directory, "dangling"))
        self.assertEqual(missiongen.read_directory(directory), self.world)

    def test_a_directory_that_cannot_be_opened_is_an_error(self):
        missing = os.path.join(self.scratch, "missing")
        with self.assertRaises(missiongen.Error) as raised:
            missiongen.run(missing, "ds", -1, 1)
        self.assertEqual(raised.exception.code, 3)
        self.assertEqual(str(raised.exception),
                         f"cannot open directory {missing}: No such file or directory")

    def test_the_decoded_mission_gives_every_field_as_written(self):
        # A mission file written field by field, each value with its sign and
        # high bits set where the field may hold them.
        waypoints = [missiongen.Waypoint(100 + k, -200 - k, 70000 + k, -80000 - k)
                     for k in range(4)]
        slots = [missiongen.TargetSlot(-1 - k, 40 + k, 7 + k, 123456 + k, -654321 - k)
                 for k in range(3)]
        sites = [missiongen.Site(
            stmp=200 + k, group=1 + k, kind_bits=0x8001 + k,
            elements=tuple(missiongen.Element(-300 + 10 * k + e, bytes(range(e, e + 6)))
                           for e in range(10)),
            aux_word=-5 - k, offset_x=-1000 + k, offset_y=1000 + k, cell=0xFEDC - k,
            mark_bits=0x8000 | k, tail=bytes((k + b) % 256 for b in range(64)))
                 for k in range(3)]
        record = (b"ab" + bytes.fromhex("0A121411") + b"abc" + b"\0" +
                  struct.pack("<4h", 720, 24000, 0, 22000) + b" " * 14 +
                  struct.pack("<Hhh", 54321, -3, 17) + b" " * 42 + struct.pack("<h", 3) +
                  b" " * 18 +
                  b"".join(struct.pack("<hhii", w.x, w.y, w.fine_x, w.fine_y) for w in waypoints) +
                  b"".join(struct.pack("<hhhii", t.tag, t.site_index, t.base_index, t.fine_x,
                                       t.fine_y) for t in slots) +
                  b"".join(struct.pack("<BBH", e.stmp, e.group, e.kind_bits) +
                           b"".join(struct.pack("<h", m.element_id) + m.rest
                                    for m in e.elements) +
                           struct.pack("<hhhHH", e.aux_word, e.offset_x, e.offset_y, e.cell,
                                       e.mark_bits) + e.tail for e in sites))
        self.assertEqual(len(record), 664)
        expected = missiongen.Mission(
            world_name_2=b"ab", group_row=bytes.fromhex("0A121411"), group=3,
            world_name_3=b"abc", zero=0, fixed_words=(720, 24000, 0, 22000), seed=54321,
            mode=-3, mission_number=17, mission_count=3, waypoints=tuple(waypoints),
            target_slots=tuple(slots), sites=tuple(sites))
        self.assertEqual(missiongen.decode_mission(record), expected)
        # A row that is no group's gives group 0, and a name of one byte its zeros.
        other = b"a\0" + bytes.fromhex("01020304") + b"a\0\0\0" + record[10:]
        self.assertEqual(missiongen.decode_mission(other),
                         dataclasses.replace(expected, world_name_2=b"a\0",
                                             group_row=bytes.fromhex("01020304"), group=0,
                                             world_name_3=b"a\0\0"))

    def test_the_example_counts_every_seed_once(self):
        example = os.environ.get("MISSIONGEN_EXAMPLE") or os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "..", "..", "python", "examples",
            "survey_primaries.py")
        done = subprocess.run([sys.executable, example, self.world_dir, "ds", "--seeds", "40"],
                              check=True, stdout=subprocess.PIPE, text=True)
        counts = [int(line.split(":")[1].split()[0]) for line in done.stdout.splitlines()]
        self.assertEqual(sum(counts), 40)
        self.assertGreater(len(counts), 1)

    def test_bytes_that_are_no_mission_are_refused(self):
        with self.assertRaises(missiongen.Error) as raised:
            missiongen.decode_mission(b"\0" * 663)
        self.assertEqual(raised.exception.code, 4)
        self.assertEqual(str(raised.exception), "a mission file is 664 bytes, these are 663")


if __name__ == "__main__":
    unittest.main()
