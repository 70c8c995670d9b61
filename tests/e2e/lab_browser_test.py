#!/usr/bin/env python3
"""The lab's page in headless Chromium, opened from file://.

Opens index.html#mode=-1&seed=7 at 1,280 px: the summary names the primary
that native `missionkit render` names for `missiongen ds -1 7` on the sample
world; the missions.qvr the page offers downloads with the native bytes; a
survey of every seed runs in its worker to its end, its progress shown on
the way, with the missions the native survey counts; a campaign is made,
flown, a target marked destroyed and crossed out, and the next mission flown;
another world's files picked fly the hash's mission as native does; nothing overflows at a
phone's width; no error reaches the console. Screenshots of both widths go
to --out. Exit code 0 when all hold, 1 when one fails, 77 (skipped) when
Chromium or the native programs are missing.
"""

import argparse
import base64
import json
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from picture_browser_test import SKIP, Browser, find_chromium, page_errors  # noqa: E402

WAIT_SECONDS = 60


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                          check=True).stdout


def evaluate(browser, expression, wait=False):
    result = browser.call("Runtime.evaluate", session=True, expression=expression,
                          returnByValue=True, awaitPromise=wait)
    if "exceptionDetails" in result:
        raise RuntimeError("the page's script failed: " + json.dumps(result["exceptionDetails"]))
    return result["result"].get("value")


def until(browser, condition, what):
    """Waits, while the page works, until the expression is true."""
    deadline = time.monotonic() + WAIT_SECONDS
    while not evaluate(browser, condition):
        if time.monotonic() > deadline:
            raise RuntimeError("gave up waiting for " + what)
        time.sleep(0.05)


def native_world(args, out):
    """The sample world after `missiongen ds -1 7`, the primary render names, and
    the missions of a native survey of every free mission."""
    folder = out / "native"
    run([args.missionkit, "sample-world", folder], out)
    run([args.missiongen, "ds", "-1", "7"], folder)
    run([args.missionkit, "render", ".", "ds", "-o", "ds.svg"], folder)
    svg = (folder / "ds.svg").read_text()
    primary = re.search(r">primary: ([^<]+?) \(site", svg).group(1)
    surveyed = json.loads(run([args.missionkit, "survey", ".", "ds", "--mode", "-1", "--json"],
                              folder))
    return folder, primary, surveyed["outcomes"]["missions"]


def shoot(browser, width, path):
    height = evaluate(browser, "document.documentElement.scrollHeight")
    browser.call("Emulation.setDeviceMetricsOverride", session=True, width=width,
                 height=min(int(height), 6000), deviceScaleFactor=1, mobile=width < 700)
    shot = browser.call("Page.captureScreenshot", session=True, format="png")
    path.write_bytes(base64.b64decode(shot["data"]))


def check_campaign(browser):
    """A campaign made, flown, a target marked destroyed and the next mission
    flown, all in the page."""
    problems = []
    evaluate(browser, "location.hash = 'mode=-2&seed=5&campaign=c'")
    until(browser, "document.getElementById('summary-command')?.textContent === "
                   "'missiongen ds -2 5 c'", "the new campaign")
    evaluate(browser, "document.getElementById('mode').value = '-3';"
                      "document.getElementById('fly').click()")
    until(browser, "!document.getElementById('losses').hidden", "the campaign's mission")
    evaluate(browser, "document.querySelector('#loss-buttons button').click()")
    crossed = evaluate(browser, "document.querySelectorAll('#picture #losses .destroyed').length")
    if not crossed:
        problems.append("the target marked destroyed is not crossed out")
    evaluate(browser, "[...document.querySelectorAll('#loss-buttons button')]"
                      ".find(b => b.textContent === 'Fly the next mission').click()")
    command = evaluate(browser, "document.getElementById('summary-command').textContent")
    exit_code = evaluate(browser, "document.getElementById('summary-exit-code').textContent")
    if command != "missiongen ds -3 6 c" or exit_code != "0":
        problems.append(f"the next mission is {command!r} with exit code {exit_code!r}")
    if "#mode=-3&seed=6&campaign=c" not in evaluate(browser, "location.href"):
        problems.append("the hash does not follow the campaign's mission")
    return problems


def check_picked_world(browser, args, out):
    """Another world's files picked: the page flies the hash's mission on them."""
    folder = out / "picked"
    run([args.missionkit, "sample-world", folder, "--seed", "2"], out)
    flown = out / "picked-flown"
    run([args.missionkit, "sample-world", flown, "--seed", "2"], out)
    run([args.missiongen, "ds", "-1", "7"], flown)
    run([args.missionkit, "render", ".", "ds", "-o", "ds.svg"], flown)
    primary = re.search(r">primary: ([^<]+?) \(site", (flown / "ds.svg").read_text()).group(1)
    evaluate(browser, "location.hash = 'mode=-1&seed=7'")
    until(browser, "document.getElementById('summary-command')?.textContent === "
                   "'missiongen ds -1 7'", "the hash's mission")
    root = browser.call("DOM.getDocument", session=True)["root"]["nodeId"]
    node = browser.call("DOM.querySelector", session=True, nodeId=root,
                        selector="#world-files")["nodeId"]
    browser.call("DOM.setFileInputFiles", session=True, nodeId=node,
                 files=[str(path) for path in sorted(folder.iterdir())])
    until(browser, "document.getElementById('world-line').textContent.startsWith("
                   "'files picked: world ds, 7 files')", "the picked files")
    until(browser, "document.getElementById('summary-primary')?.textContent.includes("
                   + json.dumps(primary) + ")", f"the picked world's primary {primary!r}")
    return []


def check_page(browser, args, out):
    problems = []
    folder, primary, missions = native_world(args, out)
    downloads = out / "downloads"
    downloads.mkdir()
    browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=str(downloads))
    browser.call("Emulation.setDeviceMetricsOverride", session=True, width=1280, height=1000,
                 deviceScaleFactor=1, mobile=False)
    page = Path(args.page).resolve().as_uri() + "#mode=-1&seed=7"
    navigated = browser.call("Page.navigate", session=True, url=page)
    if "errorText" in navigated:
        return [f"{page} cannot be opened: {navigated['errorText']}"]
    until(browser, "document.body?.dataset.ready === 'true'", "the page to load its module")

    shown = evaluate(browser, "document.getElementById('summary-primary')?.textContent ?? ''")
    if primary not in shown:
        problems.append(f"the summary's primary is {shown!r}, not native {primary!r}")

    evaluate(browser, "[...document.querySelectorAll('#downloads a')]"
                      ".find(a => a.download === 'missions.qvr').click()")
    deadline = time.monotonic() + WAIT_SECONDS
    downloaded = downloads / "missions.qvr"
    while not downloaded.exists() and time.monotonic() < deadline:
        time.sleep(0.05)
    time.sleep(0.2)  # the file is renamed into place once whole
    expected = (folder / "missions.qvr").read_bytes()
    if not downloaded.exists() or downloaded.read_bytes() != expected:
        problems.append("the downloaded missions.qvr is not the native one")

    evaluate(browser, "document.getElementById('survey-start').click();"
                      "document.getElementById('survey-cancel').click()")
    cancelled = evaluate(browser, "[document.getElementById('survey-status').textContent,"
                                  " document.getElementById('survey-start').disabled]")
    if not cancelled[0].startswith("cancelled at") or cancelled[1]:
        problems.append(f"a cancelled survey shows {cancelled[0]!r}")
    evaluate(browser, "window.progressSeen = []; setInterval(() => progressSeen.push("
                      "document.getElementById('survey-progress').value), 10);"
                      "document.getElementById('survey-start').click()")
    until(browser, "!document.getElementById('survey-results').hidden || "
                   "!document.getElementById('survey-start').disabled", "the survey to end")
    status = evaluate(browser, "document.getElementById('survey-status').textContent")
    outcomes = evaluate(browser, "document.getElementById('survey-outcomes').textContent")
    seen = evaluate(browser, "progressSeen")
    print(f"survey in the page's worker: {status}")
    if not re.search(r"65536 seeds in [\d.]+ s", status):
        problems.append(f"the survey did not end: {status!r}")
    if f"{missions} missions" not in outcomes:
        problems.append(f"the survey shows {outcomes!r}, native counts {missions} missions")
    if not any(0 < value < 65536 for value in seen):
        problems.append("no progress was shown between the start and the end")
    sites = evaluate(browser, "document.querySelectorAll('#survey-sites tbody tr').length")
    if not sites:
        problems.append("the survey's site table is empty")

    problems += check_campaign(browser)
    problems += check_picked_world(browser, args, out)
    shoot(browser, 1280, out / "lab-1280.png")
    for width in (1280, 390):
        shoot(browser, width, out / f"lab-{width}.png")
        wide = evaluate(browser, "document.documentElement.scrollWidth")
        if wide > width:
            problems.append(f"at {width} px the page is {wide} px wide")
    return problems + page_errors(browser.events)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("page", "missiongen", "missionkit", "out"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    args.missiongen, args.missionkit = (str(Path(p).resolve())
                                        for p in (args.missiongen, args.missionkit))
    chromium = find_chromium()
    if chromium is None:
        print("SKIP: no Chromium found; install Debian's chromium package, as .ci/run does")
        return SKIP
    for program in (args.missiongen, args.missionkit):
        if not Path(program).exists():
            print(f"SKIP: no native {program} to compare with (build the default preset)")
            return SKIP
    out = Path(args.out).resolve()
    subprocess.run(["rm", "-rf", str(out)], check=True)
    out.mkdir(parents=True)
    with tempfile.TemporaryDirectory(prefix="missiongen-lab-chromium-") as profile:
        browser = Browser(chromium, profile)
        try:
            problems = check_page(browser, args, out)
        finally:
            browser.close()
    for problem in problems:
        print("FAIL: " + problem)
    if not problems:
        print(f"the lab's page works; screenshots in {out}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
