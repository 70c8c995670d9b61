#!/usr/bin/env python3
"""Runs generated worlds through the native and the Windows missiongen and
compares, run by run, the exit code, the console bytes and every file.

Each world is a sample world of its own seed; in a folder of its own each
build flies the same steps in every mode: a free mission, a new campaign, its
next missions, its objective mission, a continuation, a historical mission,
and runs that fail (no such world, an improper invocation). Exits 77 (a skip)
when the native build is not there.

  compare_builds.py NATIVE_DIR WINDOWS_DIR EMULATOR [WORLDS]
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

# The Windows store's lock file is the one file a native run never makes.
LOCK_FILE = "missiongen.lock"


def steps(seed):
    s = str(seed)
    return [["ds", "-1", s], ["ds", "-2", s, "c"], ["ds", "-3", s, "c"], ["ds", "-4", s, "c"],
            ["ds", "-3", str(seed + 1), "c"], ["ds", "7", s, "c"], ["ds", "-5", s],
            ["nowhere", "-1", s], ["ds", "-1"]]


def snapshot(directory):
    return {name: open(os.path.join(directory, name), "rb").read()
            for name in sorted(os.listdir(directory)) if name != LOCK_FILE}


def fly(command, directory, seed):
    outcomes = []
    for argv in steps(seed):
        run = subprocess.run(command + argv, cwd=directory, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
        outcomes.append((argv, run.returncode, run.stdout, snapshot(directory)))
    return outcomes


def compare_world(native, windows, emulator, root, seed):
    world = os.path.join(root, "world%d" % seed)
    subprocess.run([os.path.join(native, "tools", "missionkit"), "sample-world", world,
                    "--seed", str(seed)], check=True, stdout=subprocess.DEVNULL)
    shutil.copytree(world, world + "-windows")
    linux = fly([os.path.join(native, "missiongen")], world, seed)
    win = fly(emulator + [os.path.join(windows, "missiongen.exe")], world + "-windows", seed)
    problems = []
    for (argv, code, out, files), (_, wcode, wout, wfiles) in zip(linux, win):
        if (code, out) != (wcode, wout):
            problems.append("world %d, %s: Linux %d %r, Windows %d %r"
                            % (seed, " ".join(argv), code, out[:80], wcode, wout[:80]))
        elif files != wfiles:
            differ = sorted(n for n in set(files) | set(wfiles) if files.get(n) != wfiles.get(n))
            problems.append("world %d, %s: files differ: %s" % (seed, " ".join(argv), differ))
    return problems, len(linux)


def main():
    native, windows, emulator = sys.argv[1], sys.argv[2], sys.argv[3].split(";")
    worlds = int(sys.argv[4]) if len(sys.argv) > 4 else 40
    if not os.path.exists(os.path.join(native, "missiongen")):
        print("SKIP: no native build at %s (build the default preset first)" % native)
        return 77
    with tempfile.TemporaryDirectory() as root:
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            results = list(pool.map(lambda seed: compare_world(native, windows, emulator, root,
                                                               seed), range(1, worlds + 1)))
    problems = [p for found, _ in results for p in found]
    runs = sum(count for _, count in results)
    for problem in problems[:20]:
        print(problem)
    print("%d runs on %d worlds: %d differ" % (runs, worlds, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
