#!/usr/bin/env python3
"""Flies the free missions of 1,000 seeds of a world and counts how often each
site was the primary target.

    survey_primaries.py DIR WORLD [--seeds N]
"""

import argparse
import collections
import sys

import missiongen


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("directory")
    parser.add_argument("world")
    parser.add_argument("--seeds", type=int, default=1000)
    options = parser.parse_args()

    # Read once; every run works on its own copy in memory.
    world = missiongen.read_directory(options.directory)
    primaries = collections.Counter()
    for seed in range(1, options.seeds + 1):
        outcome, files = missiongen.run(world, options.world, -1, seed)
        if outcome.exit_code != 0:
            sys.stderr.write(f"seed {seed}: {outcome.console.decode(errors='replace')}\n")
            return outcome.exit_code
        mission = missiongen.decode_mission(files["missions.qvr"])
        site = mission.sites[0]
        primaries[(mission.target_slots[0].site_index, site.stmp, site.group)] += 1
    for (index, stmp, group), count in sorted(primaries.items()):
        print(f"site {index:3d} (tile code {stmp:3d}, group {group}): {count:4d} primaries")
    return 0


if __name__ == "__main__":
    sys.exit(main())
