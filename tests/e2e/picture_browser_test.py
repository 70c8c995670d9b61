#!/usr/bin/env python3
"""missionkit's pictures as a browser draws them.

Makes the demo's pictures and pictures of damaged worlds, opens each in
headless Chromium and judges the rendered page, not the SVG text: the document
loads without errors; every map label lies inside the picture, clear of the
legend, and overlaps no other label and no marker; the spaces of labels are
drawn; the legend is whole. A screenshot of every picture is written beside
them. The demo's report is judged the same way, picture by picture, and as a
page: no console error, no network request, every section present, a table
that sorts on a click and filters, and a heat map of free missions whose
discs use at least 6 of its swatches; screenshots of its parts go beside
the others.

Exit code 0 when every picture passes, 1 when one fails, 77 (skipped) when no
Chromium is installed.
"""

import argparse
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

SKIP = 77
CHROMIUM_NAMES = ("chromium", "chromium-browser", "google-chrome", "google-chrome-stable")

# How one picture is judged, as a function of its <svg> element (the page's
# root, or one picture of the report). Boxes are in the picture's own units,
# which are its pixels: the picture is drawn at its natural size.
JUDGE_PICTURE = r"""
const judgePicture = svg => {
  const problems = [];
  const width = svg.width.baseVal.value, height = svg.height.baseVal.value;
  const box = (element, grow) => {
    const b = element.getBBox();
    return {left: b.x - grow, top: b.y - grow, right: b.x + b.width + grow,
            bottom: b.y + b.height + grow};
  };
  const overlap = (a, b) =>
      a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  const inside = (a, b) =>
      a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
  const show = b => '(' + [b.left, b.top, b.right, b.bottom].map(v => v.toFixed(1)).join(', ') + ')';
  const name = e => (e.id ? '#' + e.id : e.getAttribute('class') || e.localName) + ' "' +
                    e.textContent + '"';

  const picture = {left: 0, top: 0, right: width, bottom: height};
  const legend = svg.querySelector('#legend');
  if (!legend) return {problems: ['the picture has no legend']};
  const legendBox = box(legend, 0);
  if (!inside(legendBox, picture)) {
    problems.push('the legend ' + show(legendBox) + ' is cut off by the picture ' + show(picture));
  }
  // Markers with their strokes: the target rings, the takeoff and landing
  // rings and the home bases.
  const markers = [];
  const markerShapes = 'g[id^="target-"] circle, #takeoff circle, #landing circle, ' +
                       'path[id^="home-base-"], .marker circle, .marker path';
  for (const shape of new Set(svg.querySelectorAll(markerShapes))) {
    const style = getComputedStyle(shape);
    const stroke = style.stroke !== 'none' ? parseFloat(style.strokeWidth) || 0 : 0;
    markers.push({element: shape.closest('[id]') || shape, box: box(shape, stroke / 2)});
  }
  // Every text on the map is a label.
  const labels = [...svg.querySelectorAll('text')]
                     .filter(element => !element.closest('#legend'))
                     .map(element => ({element, box: box(element, 0)}));
  let markerOverlaps = 0, labelOverlaps = 0;
  for (const label of labels) {
    if (!inside(label.box, picture)) {
      problems.push(name(label.element) + ' ' + show(label.box) + ' is not inside the picture');
    }
    if (overlap(label.box, legendBox)) {
      problems.push(name(label.element) + ' ' + show(label.box) + ' lies on the legend');
    }
    for (const marker of markers) {
      if (overlap(label.box, marker.box)) {
        ++markerOverlaps;
        problems.push(name(label.element) + ' ' + show(label.box) + ' overlaps the marker ' +
                      (marker.element.id || marker.element.getAttribute('class')) + ' ' +
                      show(marker.box));
      }
    }
    // Every space is drawn: text runs joined without one read as one word.
    const text = label.element.textContent;
    for (let i = 0; i < text.length; ++i) {
      if (text[i] === ' ' && label.element.getExtentOfChar(i).width <= 0) {
        problems.push(name(label.element) + ': the space at ' + i + ' is not drawn');
      }
    }
  }
  // No label covers the route: each leg against each label's box, grown by
  // half the line's width.
  const legs = [...svg.querySelectorAll('#mission line')].map(line => ({
    x1: line.x1.baseVal.value, y1: line.y1.baseVal.value, x2: line.x2.baseVal.value,
    y2: line.y2.baseVal.value, half: (parseFloat(getComputedStyle(line).strokeWidth) || 0) / 2}));
  const crosses = (leg, b) => {
    // Liang-Barsky: the part of the segment inside the box.
    let t0 = 0, t1 = 1;
    const dx = leg.x2 - leg.x1, dy = leg.y2 - leg.y1;
    const edges = [[-dx, leg.x1 - (b.left - leg.half)], [dx, b.right + leg.half - leg.x1],
                   [-dy, leg.y1 - (b.top - leg.half)], [dy, b.bottom + leg.half - leg.y1]];
    for (const [p, q] of edges) {
      if (p === 0) { if (q < 0) return false; continue; }
      const t = q / p;
      if (p < 0) t0 = Math.max(t0, t); else t1 = Math.min(t1, t);
      if (t0 > t1) return false;
    }
    return true;
  };
  for (const label of labels) {
    for (const leg of legs) {
      if (crosses(leg, label.box)) {
        ++markerOverlaps;
        problems.push(name(label.element) + ' ' + show(label.box) + ' covers the route');
      }
    }
  }
  // Every label's text against its halo, the ground it sits on (WCAG 2).
  const rgb = text => (text.match(/[\d.]+/g) || []).slice(0, 3).map(Number);
  const luminance = ([r, g, b]) => [r, g, b].map(v => v / 255)
      .map(c => c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4))
      .reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
  const ratio = (a, b) => {
    const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (high + 0.05) / (low + 0.05);
  };
  let lowestContrast = 21;
  for (const label of labels) {
    const ground = rgb(getComputedStyle(label.element).stroke);
    const runs = label.element.querySelectorAll('tspan').length > 0
                     ? [...label.element.querySelectorAll('tspan')] : [label.element];
    for (const run of runs) {
      const contrast = ratio(rgb(getComputedStyle(run).fill), ground);
      lowestContrast = Math.min(lowestContrast, contrast);
      if (contrast < 4.5) {
        problems.push(name(run) + ' has a contrast of ' + contrast.toFixed(2) + ' on its halo');
      }
    }
  }
  // Sorted by left edge, each label is compared with those that start before it ends.
  const sorted = labels.slice().sort((a, b) => a.box.left - b.box.left);
  for (let i = 0; i < sorted.length; ++i) {
    for (let j = i + 1; j < sorted.length && sorted[j].box.left < sorted[i].box.right; ++j) {
      if (overlap(sorted[i].box, sorted[j].box)) {
        ++labelOverlaps;
        problems.push(name(sorted[i].element) + ' ' + show(sorted[i].box) + ' overlaps ' +
                      name(sorted[j].element) + ' ' + show(sorted[j].box));
      }
    }
  }
  // Each target is named by one label; targets on one cell by the same one.
  const roles = ['primary', 'secondary', 'tertiary'];
  const targets = roles.map(role => svg.querySelector('#target-' + role));
  const targetLabels = labels.map(l => l.element.textContent)
                             .filter(text => roles.some(role => text.includes(role)));
  if (targets.every(target => target)) {
    const naming = roles.map(role => targetLabels.filter(text => text.includes(role)));
    roles.forEach((role, k) => {
      if (naming[k].length !== 1) {
        problems.push(role + ' is named by ' + naming[k].length + ' labels: ' +
                      JSON.stringify(naming[k]));
      }
    });
    const cell = t => t.dataset.cellX + ',' + t.dataset.cellY;
    // The rings of targets on different cells stand clear of one another.
    const ring = t => t.querySelector('circle');
    const reach = c => c.r.baseVal.value + (parseFloat(getComputedStyle(c).strokeWidth) || 0) / 2;
    for (let a = 0; a < 3; ++a) {
      for (let b = a + 1; b < 3; ++b) {
        const [ra, rb] = [ring(targets[a]), ring(targets[b])];
        const apart = Math.hypot(ra.cx.baseVal.value - rb.cx.baseVal.value,
                                 ra.cy.baseVal.value - rb.cy.baseVal.value);
        if (cell(targets[a]) !== cell(targets[b]) && apart < reach(ra) + reach(rb)) {
          problems.push('the rings of ' + roles[a] + ' and ' + roles[b] + ' run into each other');
        }
      }
    }
    for (let a = 0; a < 3; ++a) {
      for (let b = a + 1; b < 3; ++b) {
        if (cell(targets[a]) === cell(targets[b]) && naming[a].length === 1 &&
            naming[a][0] !== naming[b][0]) {
          problems.push(roles[a] + ' and ' + roles[b] + ' share cell ' + cell(targets[a]) +
                        ' but are named apart: ' + JSON.stringify(naming[a].concat(naming[b])));
        }
      }
    }
  } else if (!svg.querySelector('#heat') && !svg.closest('.world-map')) {
    // A survey's heat map shows many missions and no one's targets; the
    // world's map in the report shows none.
    problems.push('the picture of a mission lacks a target marker');
  }
  // The heat map's discs: how many of the legend's swatches they use.
  let swatches = null;
  if (svg.querySelector('#heat')) {
    const legendFills = new Set([...legend.querySelectorAll('rect')].map(r => r.getAttribute('fill')));
    const discFills = new Set([...svg.querySelectorAll('#heat-discs circle')]
                                  .map(c => c.getAttribute('fill')));
    swatches = [...discFills].filter(fill => legendFills.has(fill)).length;
    for (const fill of discFills) {
      if (!legendFills.has(fill)) problems.push('a disc of colour ' + fill + ' has no swatch');
    }
  }
  return {problems, width, height, labels: labels.length, markers: markers.length, targetLabels,
          legend: show(legendBox), markerOverlaps, labelOverlaps, swatches, lowestContrast,
          destroyed: svg.querySelectorAll('#losses .destroyed').length};
};
"""

# What a picture's page is asked, once it has loaded.
CHECK_PAGE = JUDGE_PICTURE + r"""
(() => {
  const svg = document.documentElement;
  if (svg.namespaceURI !== 'http://www.w3.org/2000/svg' || svg.localName !== 'svg' ||
      document.getElementsByTagName('parsererror').length > 0) {
    return {problems: ['the document is no SVG picture: ' +
                       (document.documentElement.textContent || '').slice(0, 300)]};
  }
  return judgePicture(svg);
})()
"""

# What the report's page is asked: its sections, every picture judged as a
# picture, the heat map of free missions, and a click on a table's header.
CHECK_REPORT = JUDGE_PICTURE + r"""
(() => {
  const problems = [];
  const sections = [...document.querySelectorAll('header[id], section[id]')].map(s => s.id);
  for (const id of ['files', 'verdict', 'map', 'mode-0', 'mode-1', 'mode-2']) {
    if (!sections.includes(id)) problems.push('no section ' + id);
  }
  const modes = [...document.querySelectorAll('section[id^="mode-"]')];
  for (const mode of modes) {
    for (const [what, selector] of [['outcomes', '.outcomes'], ['a chart', 'svg.chart'],
                                    ['a heat map', '.heat-map svg #heat'],
                                    ['a site table', 'table[id$="-sites"]'],
                                    ['a range table', 'table[id$="-ranges"]'],
                                    ['a table of the sites never chosen', 'table[id$="-never"]'],
                                    ['a filter', 'input.filter'],
                                    ['an explained mission', 'figure.mission details pre']]) {
      if (!mode.querySelector(selector)) problems.push(mode.id + ' lacks ' + what);
    }
  }
  const pictures = [];
  for (const svg of document.querySelectorAll('.picture > svg')) {
    const where = svg.closest('section, header').id;
    const facts = judgePicture(svg);
    facts.problems.forEach(p => problems.push(where + ': ' + p));
    pictures.push({where, heat: !!svg.querySelector('#heat'), labels: facts.labels,
                   lowestContrast: facts.lowestContrast,
                   markerOverlaps: facts.markerOverlaps, labelOverlaps: facts.labelOverlaps,
                   swatches: facts.swatches});
  }
  const freeHeat = pictures.find(p => p.where === 'mode-0' && p.heat);
  if (!freeHeat) {
    problems.push('the free missions have no heat map');
  } else if (freeHeat.swatches < 6) {
    problems.push('the heat map of free missions uses ' + freeHeat.swatches + ' swatches');
  }
  // A click on the header of the primary column sorts the rows by it, a
  // second the other way.
  const table = document.getElementById('mode-0-sites');
  const column = [...table.tHead.rows[0].cells].findIndex(th => th.textContent === 'primary');
  const values = () => [...table.tBodies[0].rows].map(r => Number(r.cells[column].textContent));
  const before = values();
  table.tHead.rows[0].cells[column].click();
  const up = values();
  table.tHead.rows[0].cells[column].click();
  const down = values();
  const ascending = v => v.every((x, i) => i === 0 || v[i - 1] <= x);
  if (!ascending(up) || !ascending(down.slice().reverse()) || up.join() === before.join()) {
    problems.push('sorting by primary gives ' + up.slice(0, 8) + ' then ' + down.slice(0, 8) +
                  ' from ' + before.slice(0, 8));
  }
  // The filter keeps the rows that hold its text.
  const box = document.querySelector('input.filter[data-table="mode-0-sites"]');
  box.value = 'no such site';
  box.dispatchEvent(new Event('input'));
  const shown = [...table.tBodies[0].rows].filter(r => !r.hidden).length;
  if (shown !== 0) problems.push('the filter left ' + shown + ' rows');
  box.value = '';
  box.dispatchEvent(new Event('input'));
  return {problems, sections, pictures, width: document.documentElement.scrollWidth,
          height: document.documentElement.scrollHeight};
})()
"""


class Browser:
    """Headless Chromium driven through the DevTools protocol on a pipe."""

    def __init__(self, executable, profile):
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        arguments = [executable, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--hide-scrollbars", "--user-data-dir=" + profile,
                     "--remote-debugging-pipe", "about:blank"]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")

        def protocol_on_3_and_4():
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)

        self._process = subprocess.Popen(arguments, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         preexec_fn=protocol_on_3_and_4, pass_fds=(3, 4))
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self._session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.call(domain + ".enable", session=True)

    def _send(self, message):
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")

    def _receive(self):
        while b"\0" not in self._buffer:
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("Chromium closed the DevTools pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=False, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self._session
        self._send(message)
        while True:
            reply = self._receive()
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self.events.append(reply)

    def wait_for(self, method):
        while True:
            for index, event in enumerate(self.events):
                if event.get("method") == method:
                    del self.events[index]
                    return event
            self.events.append(self._receive())

    def close(self):
        try:
            self.call("Browser.close")
        except (RuntimeError, OSError):
            pass
        try:
            self._process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()


def page_errors(events):
    """The errors the page reported while it loaded."""
    errors = []
    for event in events:
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.exceptionThrown":
            errors.append("exception: " + params["exceptionDetails"].get("text", ""))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            errors.append("log: " + params["entry"]["text"])
        elif method == "Runtime.consoleAPICalled" and params["type"] == "error":
            errors.append("console: " + json.dumps(params["args"]))
    return errors


def judge(browser, picture, screenshot):
    """The problems of one picture of a mission or a survey, and what was measured."""
    browser.events.clear()
    navigated = browser.call("Page.navigate", session=True, url=picture.as_uri())
    if "errorText" in navigated:
        return [f"cannot be opened: {navigated['errorText']}"], {}
    browser.wait_for("Page.loadEventFired")
    result = browser.call("Runtime.evaluate", session=True, expression=CHECK_PAGE,
                          returnByValue=True)
    if "exceptionDetails" in result:
        return ["the check failed: " + json.dumps(result["exceptionDetails"])], {}
    facts = result["result"]["value"]
    problems = page_errors(browser.events) + facts["problems"]
    if "width" in facts:
        browser.call("Emulation.setDeviceMetricsOverride", session=True,
                     width=int(facts["width"]), height=int(facts["height"]),
                     deviceScaleFactor=1, mobile=False)
        shot = browser.call("Page.captureScreenshot", session=True, format="png")
        screenshot.write_bytes(base64.b64decode(shot["data"]))
    return problems, facts


# The parts of the report shot one by one: a whole page is too tall for one
# screenshot.
REPORT_SHOTS = {"header": "#files", "verdicts": "#verdict", "map": "#map",
                "free-heat-map": "#mode-0 .heat-map", "free-first-mission": "#mode-0 figure.mission",
                "campaign-mission": "section[id^='mode-'] figure.mission svg #target-primary"}


def judge_report(browser, report, screenshots):
    """The problems of the report's page, and what was measured."""
    browser.events.clear()
    browser.call("Network.enable", session=True)
    browser.call("Emulation.setDeviceMetricsOverride", session=True, width=1500, height=1000,
                 deviceScaleFactor=1, mobile=False)
    navigated = browser.call("Page.navigate", session=True, url=report.as_uri())
    if "errorText" in navigated:
        return [f"cannot be opened: {navigated['errorText']}"], {}
    browser.wait_for("Page.loadEventFired")
    result = browser.call("Runtime.evaluate", session=True, expression=CHECK_REPORT,
                          returnByValue=True)
    if "exceptionDetails" in result:
        return ["the check failed: " + json.dumps(result["exceptionDetails"])], {}
    facts = result["result"]["value"]
    problems = page_errors(browser.events) + facts["problems"]
    requests = [event["params"]["request"]["url"] for event in browser.events
                if event.get("method") == "Network.requestWillBeSent"]
    facts["requests"] = [url for url in requests
                         if url != report.as_uri() and not url.startswith("data:")]
    for url in facts["requests"]:
        problems.append("the page asked for " + url)
    for name, selector in REPORT_SHOTS.items():
        found = browser.call("Runtime.evaluate", session=True, returnByValue=True, expression=(
            f"(() => {{ const e = document.querySelector({json.dumps(selector)}); if (!e) return null;"
            " const r = (e.closest('figure') || e).getBoundingClientRect();"
            " return {x: r.left + scrollX, y: r.top + scrollY, width: r.width,"
            " height: Math.min(r.height, 4000)}; })()"))["result"].get("value")
        if not found or found["width"] <= 0:
            problems.append(f"nothing to shoot for {name} ({selector})")
            continue
        shot = browser.call("Page.captureScreenshot", session=True, format="png",
                            captureBeyondViewport=True, clip=dict(found, scale=1))
        (screenshots / f"report-{name}.png").write_bytes(base64.b64decode(shot["data"]))
    browser.call("Network.disable", session=True)
    return problems, facts


def run(command, cwd):
    done = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, command))} ended with {done.returncode}: "
                           f"{done.stdout.decode(errors='replace')}"
                           f"{done.stderr.decode(errors='replace')}")
    return done.stdout.decode(errors="replace")


# Offsets in missions.qvr of the waypoints and the target slots, and of a
# position inside each.
WAYPOINTS, WAYPOINT_SIZE, WAYPOINT_FINE = 100, 12, 4
SLOTS, SLOT_SIZE, SLOT_FINE = 148, 14, 6


def fine(cell, offset):
    return cell * 4096 + offset


def move_targets(mission_file, cells):
    """Puts the three targets (and their waypoints) on the given cells."""
    data = bytearray(mission_file.read_bytes())
    for k, (x, y, offset) in enumerate(cells):
        position = struct.pack("<ii", fine(x, offset), fine(y, offset))
        slot = SLOTS + k * SLOT_SIZE + SLOT_FINE
        data[slot:slot + 8] = position
        if k < 2:
            waypoint = WAYPOINTS + (k + 1) * WAYPOINT_SIZE + WAYPOINT_FINE
            data[waypoint:waypoint + 8] = position
    mission_file.write_bytes(bytes(data))


def takeoff_cell(mission_file):
    data = mission_file.read_bytes()
    fine_x, fine_y = struct.unpack_from("<ii", data, WAYPOINTS + WAYPOINT_FINE)
    return fine_x >> 12, fine_y >> 12


def damaged_worlds(args, out):
    """Worlds whose pictures are hard to label, each drawn as NAME.svg."""
    pictures = []

    def world(name, seed):
        folder = out / name
        run([args.missionkit, "sample-world", folder, "--seed", str(seed)], out)
        run([args.missiongen, "ds", "-1", str(seed)], folder)
        return folder

    # The targets in the corners of the map, two of them on one cell.
    folder = world("corners", 3)
    move_targets(folder / "missions.qvr", [(255, 0, 4095), (0, 255, 0), (0, 255, 2000)])
    pictures.append((folder, "corners"))

    # The targets on neighbouring cells beside the takeoff base.
    folder = world("crowded", 4)
    x, y = takeoff_cell(folder / "missions.qvr")
    move_targets(folder / "missions.qvr", [(x + 1, y, 2048), (x + 2, y, 2048), (x + 1, y + 1, 2048)])
    pictures.append((folder, "crowded"))

    # A world map of arbitrary bytes (many terrain values, a tile code on
    # almost every other cell) and a site file past its limit.
    folder = world("damaged-files", 5)
    state = 12345
    noise = bytearray()
    for _ in range(65536):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        noise.append((state >> 16) & 0xFF)
    (folder / "ds.wld").write_bytes(bytes(noise))
    sites = bytearray((folder / "ds.mis").read_bytes())
    sites[0:2] = struct.pack("<h", 120)
    (folder / "ds.mis").write_bytes(bytes(sites))
    pictures.append((folder, "damaged-files"))

    drawn = []
    for folder, name in pictures:
        svg = out / "pictures" / f"{name}.svg"
        run([args.missionkit, "render", folder, "ds", "-o", svg], out)
        drawn.append(svg)
    return drawn


def find_chromium():
    chosen = os.environ.get("MISSIONGEN_CHROMIUM")
    if chosen:
        return chosen
    for name in CHROMIUM_NAMES:
        found = shutil.which(name)
        if found:
            return found
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("missiongen", "missionkit", "cmake", "demo", "out"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--demo-seeds", default="0-65535",
                        help="the seeds the demo's check and surveys take")
    args = parser.parse_args()

    chromium = find_chromium()
    if chromium is None:
        print("SKIP: no Chromium found (looked for " + ", ".join(CHROMIUM_NAMES) +
              " on PATH, and MISSIONGEN_CHROMIUM); install Debian's chromium package, "
              "as .ci/run does")
        return SKIP

    out = Path(args.out).resolve()
    shutil.rmtree(out, ignore_errors=True)
    (out / "pictures").mkdir(parents=True)
    (out / "screenshots").mkdir()
    run([args.cmake, f"-DMISSIONGEN={args.missiongen}", f"-DMISSIONKIT={args.missionkit}",
         f"-DDEMO_DIR={out / 'demo'}", f"-DDEMO_SEEDS={args.demo_seeds}", "-P", args.demo], out)
    pictures = sorted((out / "demo" / "pictures").glob("*.svg"))
    if len(pictures) != 9:
        print(f"FAIL: the demo drew {len(pictures)} pictures, not 9 (7 missions, 2 surveys)")
        return 1
    pictures += damaged_worlds(args, out)

    failed = 0
    with tempfile.TemporaryDirectory(prefix="missiongen-chromium-") as profile:
        browser = Browser(chromium, profile)
        try:
            for picture in pictures:
                screenshot = out / "screenshots" / (picture.stem + ".png")
                problems, facts = judge(browser, picture, screenshot)
                # The demo's loss, struck before its second campaign mission.
                destroyed = facts.get("destroyed", 0)
                if picture.stem.startswith(("03-", "04-", "05-")) and destroyed != 1:
                    problems.append(f"{destroyed} destroyed targets crossed out, not 1")
                if problems:
                    failed += 1
                    print(f"FAIL {picture}:")
                    for problem in problems[:40]:
                        print("  " + problem)
                    if len(problems) > 40:
                        print(f"  ... and {len(problems) - 40} more")
                else:
                    print(f"ok   {picture}: {facts['labels']} labels, {facts['markers']} marker "
                          f"shapes, lowest contrast {facts['lowestContrast']:.2f}, "
                          + (f"discs in {facts['swatches']} swatches, "
                             if facts["swatches"] is not None else "") +
                          f"targets {facts['targetLabels']}, legend {facts['legend']} "
                          f"in {facts['width']:.0f} x {facts['height']:.0f}; {screenshot}")
            report = out / "demo" / "ds-report.html"
            problems, facts = judge_report(browser, report, out / "screenshots")
            if problems:
                failed += 1
                print(f"FAIL {report}:")
                for problem in problems[:40]:
                    print("  " + problem)
                if len(problems) > 40:
                    print(f"  ... and {len(problems) - 40} more")
            else:
                print(f"ok   {report}: sections {facts['sections']}, no network request")
            for picture in facts.get("pictures", []):
                print(f"     {picture['where']}: {picture['labels']} labels, "
                      f"{picture['labelOverlaps']} label overlaps, "
                      f"{picture['markerOverlaps']} label-marker or route overlaps, "
                      f"lowest contrast {picture['lowestContrast']:.2f}"
                      + (f", discs in {picture['swatches']} swatches" if picture["heat"] else ""))
        finally:
            browser.close()
    print(f"{len(pictures) + 1 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
