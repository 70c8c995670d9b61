#!/usr/bin/env python3
"""Whole free runs of missiongen against the floor program, on the same files.

The floor program (bench/floor_program.c) only reads the four world files and
writes, syncs and renames a 664-byte missions.qvr: what any generator must do.
The two are started in alternation, one after the other, so that both meet the
same machine; each start is timed from the spawn to the end of the wait. The
script prints, per world, the median wall time of each and their ratio.

With --durable a second floor joins the alternation: the floor program with
--durable, which also empties, writes and syncs the run log, and syncs
the directory after the rename, as every run of the generator promises. Its ratio
leaves out the cost of those promises and tells what the generator itself
costs.

With --other a second build of missiongen joins the alternation too, so that
two builds are compared on the same machine at the same moment; its ratios
are printed on a line of their own.

The programs timed are copies, made as an install makes them: a program file
just written by the linker starts markedly slower (0.05 to 0.1 of the durable
floor here) than the same bytes copied, until the system reads it anew.
--as-linked times the files where they are.

Worlds: the sample world (missionkit sample-world), the ordinary worlds
that bench_worlds writes, and its world whose ranges are one cell each.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time


def run_once(argv, cwd):
    """Wall time in seconds of one run of argv in cwd; fails on a non-zero exit."""
    devnull = os.open(os.devnull, os.O_RDWR)
    try:
        start = time.perf_counter()
        os.chdir(cwd)
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 0),
                                           (os.POSIX_SPAWN_DUP2, devnull, 1)])
        _, status = os.waitpid(pid, 0)
        elapsed = time.perf_counter() - start
    finally:
        os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(argv)} in {cwd} ended with {os.waitstatus_to_exitcode(status)}")
    return elapsed


def compare(name, directory, world, args):
    """Prints the medians; returns the ratio of missiongen's to the floor's."""
    programs = [lambda seed: [args.missiongen, world, "-1", seed],
                lambda seed: [args.floor, world]]
    if args.durable:
        programs.append(lambda seed: [args.floor, "--durable", world])
    if args.other:
        programs.append(lambda seed: [args.other, world, "-1", seed])
    times = [[] for _ in programs]
    for i in range(args.warmup + args.runs):
        seed = str(i % 65536)
        for argv, timed in zip(programs, times):
            elapsed = run_once(argv(seed), directory)
            if i >= args.warmup:
                timed.append(elapsed)
    medians = [statistics.median(timed) for timed in times]
    f_median = medians[1]
    durable = medians[2] if args.durable else None

    def line(label, g_median):
        text = (f"{name:<14} {label} {g_median * 1e6:8.0f} us   floor {f_median * 1e6:8.0f} us"
                f"   ratio {g_median / f_median:5.2f}")
        if durable:
            text += f"   durable floor {durable * 1e6:8.0f} us   ratio {g_median / durable:5.2f}"
        return text

    print(line("missiongen", medians[0]))
    if args.other:
        print(line("other     ", medians[-1]))
    return medians[0] / f_median


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    build = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "default")
    parser.add_argument("--missiongen", default=os.path.join(build, "missiongen"))
    parser.add_argument("--missionkit", default=os.path.join(build, "tools", "missionkit"))
    parser.add_argument("--floor", default=os.path.join(build, "bench", "floor_program"))
    parser.add_argument("--bench-worlds", default=os.path.join(build, "bench", "bench_worlds"))
    parser.add_argument("--runs", type=int, default=300, help="timed runs of each program")
    parser.add_argument("--warmup", type=int, default=20, help="untimed runs first")
    parser.add_argument("--durable", action="store_true",
                        help="also time the durable floor (floor_program --durable)")
    parser.add_argument("--other", default="",
                        help="a second missiongen build to time in the same alternation")
    parser.add_argument("--as-linked", action="store_true",
                        help="time the programs where they are, not copies of them")
    parser.add_argument("--limit", type=float, default=0.0,
                        help="exit 1 when a ratio is above this (0: never)")
    args = parser.parse_args()
    for path in (args.missiongen, args.missionkit, args.floor, args.bench_worlds):
        if not os.access(path, os.X_OK):
            sys.exit(f"{path} is not built")
    args.missiongen, args.floor = os.path.abspath(args.missiongen), os.path.abspath(args.floor)
    if args.other:
        if not os.access(args.other, os.X_OK):
            sys.exit(f"{args.other} is not built")
        args.other = os.path.abspath(args.other)

    here = os.getcwd()
    with tempfile.TemporaryDirectory(prefix="compare_floor.") as scratch:
        if not args.as_linked:
            installed = os.path.join(scratch, "programs")
            os.mkdir(installed)
            for program in ("missiongen", "floor", "other"):
                path = getattr(args, program)
                if path:
                    copy = os.path.join(installed, program)
                    shutil.copy2(path, copy)
                    setattr(args, program, copy)
        sample = os.path.join(scratch, "sample")
        if run_once([os.path.abspath(args.missionkit), "sample-world", sample], scratch) != 0:
            pass
        ordinary = os.path.join(scratch, "ordinary")
        os.mkdir(ordinary)
        run_once([os.path.abspath(args.bench_worlds), ordinary], scratch)
        print(f"{os.cpu_count()} CPUs; median of {args.runs} runs each, in alternation")
        ratios = [compare("sample world", sample, "ds", args),
                  compare("dense world", ordinary, "dense", args),
                  compare("sparse world", ordinary, "sparse", args),
                  compare("one-cell world", ordinary, "one_cell", args)]
        os.chdir(here)
    if args.limit > 0 and max(ratios) > args.limit:
        print(f"a ratio is above {args.limit}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
