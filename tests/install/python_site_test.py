"""Where install_python.py puts the module for a prefix, run by the interpreter
under test: Debian's folders for /usr and /usr/local, the user site for a
PYTHONUSERBASE, and a dist-info that importlib.metadata (what pip reads)
takes for the module's, with a RECORD of every file.

    python3 python_site_test.py INSTALL_PYTHON_SCRIPT MODULE_DIR
"""

import base64
import hashlib
import importlib.metadata
import os
import subprocess
import sys
import sysconfig
import tempfile
import unittest

SCRIPT, MODULE = sys.argv[1], sys.argv[2]
VERSION = "7.8.9"
SHORT = f"{sys.version_info.major}.{sys.version_info.minor}"
DEBIAN = "deb_system" in sysconfig.get_scheme_names()


def install(prefix, destdir="", env=None):
    subprocess.run([sys.executable, SCRIPT, "--prefix", prefix, "--libdir", "lib",
                    "--version", VERSION, "--module", MODULE, f"--destdir={destdir}"],
                   check=True, stdout=subprocess.DEVNULL, env=env)


class SiteFolders(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.addCleanup(self.work.cleanup)

    def installed_under(self, stage, prefix):
        """The folder of the module below the staged prefix."""
        staged = stage + prefix
        found = [os.path.relpath(folder, staged) for folder, _, files in os.walk(staged)
                 if "__init__.py" in files]
        self.assertEqual(len(found), 1, found)
        return os.path.dirname(found[0])

    @unittest.skipUnless(DEBIAN, "not Debian's Python: its folders are Debian's own")
    def test_debian_folders_for_usr_and_usr_local(self):
        for prefix, expected in (("/usr/local", f"lib/python{SHORT}/dist-packages"),
                                 ("/usr", "lib/python3/dist-packages")):
            stage = os.path.join(self.work.name, prefix.replace("/", "_"))
            install(prefix, destdir=stage)
            self.assertEqual(self.installed_under(stage, prefix), expected, prefix)
            self.assertIn(os.path.join(prefix, expected), sys.path)

    def test_user_base_gets_the_user_site_and_metadata(self):
        base = os.path.join(self.work.name, "user")
        env = dict(os.environ, PYTHONUSERBASE=base)
        env.pop("PYTHONPATH", None)
        install(base, env=env)
        # A fresh interpreter finds the module and its version with no PYTHONPATH.
        found = subprocess.run(
            [sys.executable, "-c",
             "import importlib.metadata, importlib.util\n"
             "print(importlib.util.find_spec('missiongen').origin)\n"
             "print(importlib.metadata.version('missiongen'))"],
            env=env, check=True, stdout=subprocess.PIPE, text=True).stdout.split("\n")
        site_dir = os.path.join(base, f"lib/python{SHORT}/site-packages")
        self.assertEqual(found[0], os.path.join(site_dir, "missiongen", "__init__.py"))
        self.assertEqual(found[1], VERSION)
        self.check_record(site_dir)
        with open(os.path.join(site_dir, "missiongen", "_installed.py")) as file:
            installed = file.read()
        self.assertIn("LIBRARY = '../../../libmissiongen.so.7'", installed)
        self.assertIn(f"VERSION = '{VERSION}'", installed)

    def check_record(self, site_dir):
        [found] = list(importlib.metadata.distributions(path=[site_dir]))
        self.assertEqual((found.metadata["Name"], found.version), ("missiongen", VERSION))
        self.assertEqual(found.read_text("INSTALLER").strip(), "cmake")
        listed = {str(path) for path in found.files}
        on_disk = {os.path.relpath(os.path.join(folder, name), site_dir)
                   for folder, _, names in os.walk(site_dir) for name in names}
        self.assertEqual(listed, on_disk)
        self.assertIn("missiongen/py.typed", listed)
        for path in found.files:
            if path.hash is None:
                self.assertTrue(str(path).endswith("RECORD"), path)
                continue
            data = path.read_binary()
            digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=")
            self.assertEqual((path.hash.value, path.size), (digest.decode(), len(data)), path)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
