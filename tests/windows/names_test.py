#!/usr/bin/env python3
"""World and campaign names that Windows would take for another file or a
device get missiongen's name refusal, and no file is touched.

  names_test.py MISSIONGEN_EXE EMULATOR
"""
import os
import subprocess
import sys
import tempfile

REFUSAL = b"Improper name --> %s: a world or campaign name may not hold / or NUL, or be . or ..\r\n"

# (world, campaign) pairs; the refused name is the last one given.
CASES = [("con", None), ("CON", None), ("con.txt", None), ("nul", None), ("Aux", None),
         ("prn", None), ("com1", None), ("lpt9", None), ("a:b", None), ("x.", None),
         ("x ", None), ("a\\b", None), ("a*b", None), ("a?b", None), ('a"b', None),
         ("a<b", None), ("a>b", None), ("a|b", None), ("a\x01b", None),
         ("ds", "con"), ("ds", "c:d")]


def main():
    exe, emulator = sys.argv[1], sys.argv[2].split(";")
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for world, campaign in CASES:
            argv = [world, "-2", "5"] + ([campaign] if campaign else [])
            run = subprocess.run(emulator + [exe] + argv, cwd=work, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
            refused = (campaign or world).encode()
            if run.returncode != 1 or run.stdout != REFUSAL % refused:
                failures.append("%r: exit %d, %r" % (argv, run.returncode, run.stdout))
        left = [name for name in os.listdir(work) if name != "missiongen.lock"]
        if left:
            failures.append("files left: %r" % left)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
