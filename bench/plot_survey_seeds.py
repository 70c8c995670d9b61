#!/usr/bin/env python3
"""The survey's cost against its seeds, from BM_SurveySeeds, as a table and a plot.

Reads the JSON that missiongen_bench writes with --benchmark_out (repetitions
reported as aggregates: the medians are taken), prints a Markdown table of the
time of each seed count on one thread and on every core, with each time over
the one before it, and writes a small SVG plot of both lines, seeds on a
logarithmic axis.

    missiongen_bench --benchmark_filter=BM_SurveySeeds/ --benchmark_repetitions=3 \\
        --benchmark_report_aggregates_only=true --benchmark_out=seeds.json
    plot_survey_seeds.py seeds.json docs/survey_seeds.svg
"""

import json
import math
import re
import sys

NAME = re.compile(r"BM_SurveySeeds/seeds:(\d+)/threads:(\d+)")
WIDTH, HEIGHT = 480, 260
LEFT, RIGHT, TOP, BOTTOM = 56, 16, 16, 40
COLOURS = {1: "#c0392b", 0: "#2471a3"}
LABELS = {1: "one thread", 0: "every core"}


def medians(path):
    """{threads: {seeds: milliseconds}} from the medians of the runs."""
    with open(path, encoding="utf-8") as f:
        report = json.load(f)
    times = {}
    for run in report["benchmarks"]:
        match = NAME.match(run["run_name"])
        if not match or run.get("aggregate_name", "median") != "median":
            continue
        seeds, threads = int(match.group(1)), int(match.group(2))
        scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[run["time_unit"]]
        times.setdefault(threads, {})[seeds] = run["real_time"] * scale
    return times


def table(times):
    lines = ["| seeds | one thread | against fewer seeds | every core | against fewer seeds |",
             "|---|---|---|---|---|"]
    seeds = sorted(set().union(*(t.keys() for t in times.values())))
    previous = {}
    for n in seeds:
        cells = [f"{n:,}"]
        for threads in (1, 0):
            ms = times.get(threads, {}).get(n)
            if ms is None:
                cells += ["", ""]
                continue
            before = previous.get(threads)
            cells += [f"{ms:.1f} ms", f"{ms / before:.2f}" if before else ""]
            previous[threads] = ms
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def svg(times):
    seeds = sorted(set().union(*(t.keys() for t in times.values())))
    top_ms = max(max(t.values()) for t in times.values())
    top_ms = 10 ** math.ceil(math.log10(top_ms)) if top_ms > 0 else 1
    top_ms = top_ms / 2 if max(max(t.values()) for t in times.values()) < top_ms / 2 else top_ms
    low, high = math.log2(seeds[0]), math.log2(seeds[-1])

    def x(n):
        return LEFT + (math.log2(n) - low) / (high - low) * (WIDTH - LEFT - RIGHT)

    def y(ms):
        return HEIGHT - BOTTOM - ms / top_ms * (HEIGHT - TOP - BOTTOM)

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
           f'viewBox="0 0 {WIDTH} {HEIGHT}" font-family="sans-serif" font-size="11">',
           f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>']
    for k in range(5):
        ms = top_ms * k / 4
        out.append(f'<line x1="{LEFT}" x2="{WIDTH - RIGHT}" y1="{y(ms):.1f}" y2="{y(ms):.1f}" '
                   'stroke="#ddd"/>')
        out.append(f'<text x="{LEFT - 4}" y="{y(ms) + 4:.1f}" text-anchor="end">{ms:g}</text>')
    for n in (1, 16, 256, 4096, 65536):
        if seeds[0] <= n <= seeds[-1]:
            out.append(f'<text x="{x(n):.1f}" y="{HEIGHT - BOTTOM + 14}" '
                       f'text-anchor="middle">{n:,}</text>')
    out.append(f'<text x="{(LEFT + WIDTH - RIGHT) / 2}" y="{HEIGHT - 6}" '
               'text-anchor="middle">seeds surveyed</text>')
    out.append(f'<text x="12" y="{TOP + 4}" >ms</text>')
    for row, threads in enumerate((1, 0)):
        points = sorted(times.get(threads, {}).items())
        if not points:
            continue
        path = " ".join(f"{x(n):.1f},{y(ms):.1f}" for n, ms in points)
        out.append(f'<polyline points="{path}" fill="none" stroke="{COLOURS[threads]}" '
                   'stroke-width="2"/>')
        out.append(f'<text x="{LEFT + 10}" y="{TOP + 14 + 14 * row}" '
                   f'fill="{COLOURS[threads]}">{LABELS[threads]}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: plot_survey_seeds.py BENCHMARK.json OUT.svg")
    times = medians(sys.argv[1])
    if not times:
        sys.exit(sys.argv[1] + ": no BM_SurveySeeds medians")
    print(table(times))
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(svg(times))


if __name__ == "__main__":
    main()
