"""The Python module against the program: the same runs give the same
outcomes and files, a dict of files is never a directory, and the decoded
mission is the one missionkit shows.

Needs MISSIONGEN and MISSIONKIT, the paths of the two programs; with
MISSIONGEN_EXPECT_PREFIX, also that the module is imported from there, and
MISSIONGEN_EXAMPLE names the example to run in place of the source tree's.
"""

import dataclasses
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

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

    def test_a_run_on_a_directory_works_there(self):
        directory = self.copy_of_world("in_place")
        outcome, files = missiongen.run(directory, "ds", -1, 1)
        self.assertEqual(outcome, missiongen.Outcome(0, b"", False))
        self.assertEqual(files, missiongen.read_directory(directory))
        self.assertNotIn("missions.qvr", self.world)
        self.assertEqual(len(files["missions.qvr"]), 664)
        _, from_dict = missiongen.run(self.world, "ds", -1, 1)
        self.assertEqual(files, from_dict)

    def test_a_directory_that_cannot_be_opened_is_an_error(self):
        missing = os.path.join(self.scratch, "missing")
        with self.assertRaises(missiongen.Error) as raised:
            missiongen.run(missing, "ds", -1, 1)
        self.assertEqual(raised.exception.code, 3)
        self.assertEqual(str(raised.exception),
                         f"cannot open directory {missing}: No such file or directory")

    def test_the_decoded_mission_is_the_one_missionkit_shows(self):
        directory = self.copy_of_world("decode")
        missiongen.run(directory, "ds", -1, 4242)
        path = os.path.join(directory, "missions.qvr")
        shown = json.loads(subprocess.run([MISSIONKIT, "show", path, "--json"], check=True,
                                          stdout=subprocess.PIPE).stdout)["files"][0]
        with open(path, "rb") as file:
            mission = missiongen.decode_mission(file.read())
        for field in ("group", "zero", "seed", "mode", "mission_number", "mission_count"):
            self.assertEqual(getattr(mission, field), shown[field], field)
        self.assertEqual(list(mission.fixed_words), shown["fixed_words"])
        self.assertEqual(mission.group_row.hex().upper(), shown["group_row"].upper())
        self.assertEqual((mission.world_name_2, mission.world_name_3), (b"ds", b"ds\0"))
        for decoded, expected in zip(mission.waypoints + mission.target_slots,
                                     shown["waypoints"] + shown["target_slots"]):
            for field in dataclasses.fields(decoded):
                self.assertEqual(getattr(decoded, field.name), expected[field.name], expected)
        for site, expected in zip(mission.sites, shown["sites"]):
            for field in ("stmp", "group", "kind_bits", "aux_word", "offset_x", "offset_y", "cell",
                          "mark_bits"):
                self.assertEqual(getattr(site, field), expected[field], field)
            self.assertEqual(site.tail.hex().upper(), expected["tail"].upper())
            listed = [(e.element_id, e.rest.hex()) for e in site.elements]
            self.assertEqual(listed[:len(expected["elements"])],
                             [(e["element_id"], e["rest"].lower()) for e in expected["elements"]])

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
