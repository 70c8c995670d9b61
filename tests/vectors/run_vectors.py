#!/usr/bin/env python3
"""Runs one worked case against the generator binary.

Each step runs in one scratch directory that starts as the case's world/;
after each step the exit code, the console bytes and every file of the
directory must be exactly as the case says.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def snapshot(directory):
    files = {}
    for name in os.listdir(directory):
        path = os.path.join(directory, name)
        files[name] = open(path, "rb").read() if os.path.isfile(path) else "<dir>"
    return files


def apply_before(case_dir, work, operations):
    for op in operations:
        target = os.path.join(work, op["file"])
        if op["op"] == "write":
            shutil.copyfile(os.path.join(case_dir, op["from"]), target)
        elif op["op"] == "remove":
            if os.path.isdir(target):
                shutil.rmtree(target)
            elif os.path.exists(target):
                os.remove(target)
        elif op["op"] == "mkdir":
            if os.path.isfile(target):
                os.remove(target)
            os.makedirs(target, exist_ok=True)
        else:
            raise ValueError("unknown operation " + op["op"])


def run_case(binary, case_dir):
    case = json.load(open(os.path.join(case_dir, "case.json")))
    failures = []
    with tempfile.TemporaryDirectory() as work:
        shutil.copytree(os.path.join(case_dir, "world"), work, dirs_exist_ok=True)
        for number, step in enumerate(case["steps"], start=1):
            apply_before(case_dir, work, step["before"])
            expected = snapshot(work)
            for name in step["removed"]:
                expected.pop(name, None)
            for name in step["changed"]:
                path = os.path.join(case_dir, "step-%d" % number, "after", name)
                expected[name] = open(path, "rb").read()
            result = subprocess.run([binary] + step["argv"], cwd=work, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, timeout=120)
            where = "step %d %s" % (number, step["argv"])
            if result.returncode != step["exit"]:
                failures.append("%s: exit %d, expected %d" % (where, result.returncode, step["exit"]))
            console = step["console"].encode("latin-1")
            if result.stdout != console:
                failures.append("%s: console %r, expected %r" % (where, result.stdout, console))
            actual = snapshot(work)
            for name in sorted(set(expected) | set(actual)):
                if expected.get(name) != actual.get(name):
                    state = "missing" if name not in actual else (
                        "unexpected" if name not in expected else "different")
                    failures.append("%s: %s is %s" % (where, name, state))
            if failures:
                break
    return failures


def main():
    binary, case_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    failures = run_case(binary, case_dir)
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
