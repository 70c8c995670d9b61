#!/usr/bin/env python3
"""missionkit's pictures as a browser draws them.

Makes the demo's pictures and pictures of damaged worlds, opens each in
headless Chromium and judges the rendered page, not the SVG text: the document
loads without errors; every map label lies inside the picture, clear of the
legend, and overlaps no other label and no marker; the spaces of labels are
drawn; the legend is whole. A screenshot of every picture is written beside
them. The reports of the demo's world and of three generated ones (dense,
adversarial, even) are judged the same way, picture by picture, and as pages
1,400 px wide: no console error, no network request, a size within bounds,
every contents link landing on its section, no element past the page's
width, and a mode whose counts lie within 2 % of their mean drawn in one
neutral colour. The demo's report besides: every section present, one heat
mark for each site its table counts chosen, a table that sorts on a click
and filters. Screenshots of their parts go beside the others; the time each
page takes to load and draw is printed, not judged.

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
import time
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
  // The heat map's marks: each of a swatch of the legend; how many swatches
  // they use.
  let swatches = null;
  if (svg.querySelector('#heat')) {
    const legendFills = new Set([...legend.querySelectorAll('rect')].map(r => r.getAttribute('fill')));
    const markFills = new Set([...svg.querySelectorAll('#heat circle.site-mark')]
                                  .map(c => c.getAttribute('fill')));
    swatches = [...markFills].filter(fill => legendFills.has(fill)).length;
    for (const fill of markFills) {
      if (!legendFills.has(fill)) problems.push('a mark of colour ' + fill + ' has no swatch');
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

# What every report's page is asked, at 1,400 px wide: every section the
# contents list names is there and its link lands on it, every picture is
# judged as a picture, no element passes the page's width, and a table whose
# counts lie within 2 % of their mean comes with a heat map drawn in one
# neutral colour that says so.
CHECK_REPORT = JUDGE_PICTURE + r"""
(() => {
  const problems = [];
  const links = [...document.querySelectorAll('nav#contents a')];
  const sections = links.map(a => a.getAttribute('href').slice(1));
  if (links.length === 0) problems.push('no contents');
  const lastScroll = document.documentElement.scrollHeight - innerHeight;
  for (const link of links) {
    const target = document.getElementById(link.getAttribute('href').slice(1));
    if (!target) {
      problems.push('the contents link ' + link.textContent + ' leads nowhere');
      continue;
    }
    scrollTo(0, 0);
    link.click();
    const top = target.getBoundingClientRect().top;
    if (Math.abs(top) > 1 && Math.abs(scrollY - lastScroll) > 1) {
      problems.push('the contents link ' + link.textContent + ' lands ' + top.toFixed(0) +
                    ' px from its section');
    }
  }
  scrollTo(0, 0);
  const modes = [...document.querySelectorAll('section[id^="mode-"]')];
  for (const mode of modes) {
    if (mode.querySelector('.outcomes') === null) continue;  // a mode not run
    for (const [what, selector] of [['a chart', 'svg.chart, p.chart-sentence'],
                                    ['a site table', 'table[id$="-sites"]'],
                                    ['a range table', 'table[id$="-ranges"]'],
                                    ['the sites never chosen', '[id$="-never"]'],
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
  // Nothing past the page's right edge: every element outside the pictures
  // and outside boxes that scroll, and every picture whole in its box.
  const pageWidth = document.documentElement.clientWidth;
  if (document.documentElement.scrollWidth > pageWidth) {
    problems.push('the page is ' + document.documentElement.scrollWidth + ' px wide');
  }
  for (const element of document.querySelectorAll('body *')) {
    if (element.parentElement.closest('svg')) continue;
    const style = getComputedStyle(element);
    if (style.overflowX !== 'visible') element.dataset.scrolls = '';
  }
  for (const element of document.querySelectorAll('body *')) {
    if (element.parentElement.closest('svg, [data-scrolls]')) continue;
    const right = element.getBoundingClientRect().right;
    if (right > pageWidth + 0.5) {
      problems.push((element.id ? '#' + element.id : element.localName) + ' reaches ' +
                    right.toFixed(0) + ' px');
    }
  }
  for (const box of document.querySelectorAll('.picture')) {
    if (box.scrollWidth > box.clientWidth + 1) {
      problems.push('a picture of ' + box.closest('section').id + ' is ' + box.scrollWidth +
                    ' px wide in a box of ' + box.clientWidth);
    }
  }
  // A mode whose sites' counts lie within 2 % of their mean draws them all
  // in one colour, the legend's only one, and says they are even.
  const evenModes = [];
  for (const mode of modes) {
    const table = mode.querySelector('table[id$="-sites"]');
    const heat = mode.querySelector('.heat-map svg');
    if (!table || !heat) continue;
    const head = [...table.tHead.rows[0].cells].map(th => th.textContent);
    const columns = ['primary', 'secondary', 'tertiary', 'objective', 'in lists']
                        .map(name => head.indexOf(name)).filter(i => i >= 0);
    const totals = [...table.tBodies[0].rows]
                       .map(r => columns.reduce((sum, i) => sum + Number(r.cells[i].textContent), 0))
                       .filter(total => total > 0);
    if (totals.length < 2) continue;
    const mean = totals.reduce((a, b) => a + b, 0) / totals.length;
    if (!totals.every(total => Math.abs(total - mean) <= 0.02 * mean)) continue;
    evenModes.push(mode.id);
    const fills = new Set([...heat.querySelectorAll('circle.site-mark')].map(c => c.getAttribute('fill')));
    const swatches = [...heat.querySelectorAll('#legend rect')];
    if (fills.size !== 1 || swatches.length !== 1 ||
        swatches[0].getAttribute('fill') !== [...fills][0]) {
      problems.push(mode.id + ': counts within 2 % of their mean drawn in ' + [...fills] +
                    ' under ' + swatches.length + ' swatches');
    }
    if (!heat.querySelector('#legend').textContent.includes('spread evenly')) {
      problems.push(mode.id + ': the heat map does not say its counts are even');
    }
  }
  return {problems, sections, pictures, evenModes, width: document.documentElement.scrollWidth,
          height: document.documentElement.scrollHeight};
})()
"""

# What the sample world's report is asked besides: its sections, the marks
# of the free missions against the site table, and a click on a table's
# header.
CHECK_SAMPLE_REPORT = r"""
(() => {
  const problems = [];
  const sections = [...document.querySelectorAll('header[id], section[id]')].map(s => s.id);
  for (const id of ['files', 'verdict', 'map', 'mode-0', 'mode-1', 'mode-2']) {
    if (!sections.includes(id)) problems.push('no section ' + id);
  }
  // One mark for each site the table counts chosen, several colours.
  const table = document.getElementById('mode-0-sites');
  const head = [...table.tHead.rows[0].cells].map(th => th.textContent);
  const at = name => head.indexOf(name);
  const chosen = [...table.tBodies[0].rows].filter(r =>
      ['primary', 'secondary', 'tertiary'].some(name => Number(r.cells[at(name)].textContent) > 0))
      .map(r => r.cells[at('site')].textContent).sort().join();
  const marks = [...document.querySelectorAll('#mode-0 .heat-map circle.site-mark')];
  if (marks.map(m => m.dataset.site).sort().join() !== chosen) {
    problems.push('the free missions mark sites ' + marks.map(m => m.dataset.site).sort() +
                  ', the table counts ' + chosen);
  }
  if (new Set(marks.map(m => m.getAttribute('fill'))).size < 3) {
    problems.push('the uneven free missions are drawn in fewer than 3 colours');
  }
  // A click on the header of the primary column sorts the rows by it, a
  // second the other way.
  const column = at('primary');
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
  if (!box) return {problems: problems.concat(['the long site table has no filter'])};
  box.value = 'no such site';
  box.dispatchEvent(new Event('input'));
  const shown = [...table.tBodies[0].rows].filter(r => !r.hidden).length;
  if (shown !== 0) problems.push('the filter left ' + shown + ' rows');
  box.value = '';
  box.dispatchEvent(new Event('input'));
  return {problems};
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


# The parts of a report shot one by one: a whole page is too tall for one
# screenshot. The sample world's report is shot in every part, the others
# at their top and their first heat map.
REPORT_SHOTS = {"header": "#files", "verdicts": "#verdict", "map": "#map",
                "free-heat-map": "#mode-0 .heat-map", "free-first-mission": "#mode-0 figure.mission",
                "campaign-mission": "section[id^='mode-'] figure.mission svg #target-primary"}
GENERATED_SHOTS = {"top": "body", "free-heat-map": "#mode-0 .heat-map"}
PAGE_WIDTH = 1400
MB = 1 << 20


def judge_report(browser, report, screenshots, largest, shots, extra_check=None):
    """The problems of a report's page, and what was measured: at most
    `largest` bytes, and the checks of CHECK_REPORT (and extra_check)."""
    problems = []
    size = report.stat().st_size
    if size > largest:
        problems.append(f"the page is {size} bytes, more than {largest}")
    browser.events.clear()
    browser.call("Network.enable", session=True)
    browser.call("Emulation.setDeviceMetricsOverride", session=True, width=PAGE_WIDTH, height=1000,
                 deviceScaleFactor=1, mobile=False)
    started = time.monotonic()
    navigated = browser.call("Page.navigate", session=True, url=report.as_uri())
    if "errorText" in navigated:
        return [f"cannot be opened: {navigated['errorText']}"], {}
    browser.wait_for("Page.loadEventFired")
    # A frame drawn after the load: the page has been laid out and painted.
    browser.call("Runtime.evaluate", session=True, awaitPromise=True,
                 expression="new Promise(done => requestAnimationFrame(() => done(1)))")
    seconds = time.monotonic() - started
    facts = {}
    for check in [CHECK_REPORT] + ([extra_check] if extra_check else []):
        result = browser.call("Runtime.evaluate", session=True, expression=check,
                              returnByValue=True)
        if "exceptionDetails" in result:
            return problems + ["the check failed: " + json.dumps(result["exceptionDetails"])], facts
        value = result["result"]["value"]
        problems += value.pop("problems")
        facts.update(value)
    facts.update(bytes=size, seconds=seconds)
    problems = page_errors(browser.events) + problems
    requests = [event["params"]["request"]["url"] for event in browser.events
                if event.get("method") == "Network.requestWillBeSent"]
    facts["requests"] = [url for url in requests
                         if url != report.as_uri() and not url.startswith("data:")]
    for url in facts["requests"]:
        problems.append("the page asked for " + url)
    for name, selector in shots.items():
        found = browser.call("Runtime.evaluate", session=True, returnByValue=True, expression=(
            f"(() => {{ const e = document.querySelector({json.dumps(selector)}); if (!e) return null;"
            " const r = (e.closest('figure') || e).getBoundingClientRect();"
            " return {x: r.left + scrollX, y: r.top + scrollY, width: r.width,"
            " height: Math.min(r.height, 2400)}; })()"))["result"].get("value")
        if not found or found["width"] <= 0:
            problems.append(f"nothing to shoot for {name} ({selector})")
            continue
        shot = browser.call("Page.captureScreenshot", session=True, format="png",
                            captureBeyondViewport=True, clip=dict(found, scale=1))
        (screenshots / f"{report.stem}-{name}.png").write_bytes(base64.b64decode(shot["data"]))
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


SITE_SIZE = 158


class Noise:
    """The project's test noise: state * 1103515245 + 12345, its bits 16 up."""

    def __init__(self, state=12345):
        self.state = state

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0xFFFFFFFF
        return self.state >> 16


def theatre_bytes(points):
    """A theatre data file of the map points (coarse x, y), nothing else set."""
    out = struct.pack("<hhh", len(points), 0, 0)
    for x, y in points:
        out += struct.pack("<hh", x, y) + bytes(6)
    return out + struct.pack("<h", 0) + bytes(4 * 12) + bytes(2 * 14) + bytes(6)


def range_bytes(ranges):
    """A range file of (first row, last row, set of (x, y) or None for every cell)."""
    out = struct.pack("<h", len(ranges))
    for r in range(16):
        first, last = (ranges[r][0], ranges[r][1]) if r < len(ranges) else (0, 0)
        out += bytes([first, last])
    for first, last, cells in ranges:
        for y in range(first, last + 1):
            mask = bytearray(b"\xff" * 32 if cells is None else 32)
            if cells is not None:
                for x, cy in cells:
                    if cy == y:
                        mask[x // 8] |= 0x80 >> (x % 8)
            out += bytes(mask)
    return out


def site_bytes(template, codes_groups):
    """Sites of the given tile codes and groups, each record else a copy of
    the template file's first site."""
    record = template[2:2 + SITE_SIZE]
    out = struct.pack("<h", len(codes_groups))
    for code, group in codes_groups:
        out += bytes([code, group]) + record[2:]
    return out


def generated_worlds(args, out):
    """Worlds made to strain the report: dense (16 ranges covering the map,
    every cell a tile code, 100 sites), adversarial (a map of arbitrary
    bytes under the sample world's sites and ranges) and even (four sites
    on one range, each mission taking three: counts within a few percent)."""
    worlds = {}

    def sample(name, seed):
        folder = out / name
        run([args.missionkit, "sample-world", folder, "--seed", str(seed)], out)
        return folder

    folder = sample("dense", 6)
    template = (folder / "ds.mis").read_bytes()
    noise = Noise()
    world_map = bytes(32 + noise.next() % 96 for _ in range(65536))
    for name in ("ds.wld", "ds.sav"):
        (folder / name).write_bytes(world_map)
    (folder / "ds.mis").write_bytes(site_bytes(
        template, [(32 + i * 96 // 100, 1 + i % 6) for i in range(100)]))
    (folder / "ds.rng").write_bytes(range_bytes([(r * 8, r * 8 + 119, None) for r in range(16)]))
    (folder / "ds.dat").write_bytes(theatre_bytes(
        [(500 + 400 * (k % 5), 600 + 1500 * (k // 5)) for k in range(20)]))
    worlds["dense"] = folder

    folder = sample("adversarial", 5)
    noise = Noise(777)
    (folder / "ds.wld").write_bytes(bytes(noise.next() & 0xFF for _ in range(65536)))
    worlds["adversarial"] = folder

    folder = sample("even", 7)
    template = (folder / "ds.mis").read_bytes()
    for extra in folder.iterdir():
        extra.unlink()
    world_map = bytearray(65536)
    cells = [(100 + 8 * k, 100) for k in range(4)]
    for k, (x, y) in enumerate(cells):
        world_map[y * 256 + x] = 40 + k
    (folder / "ds.wld").write_bytes(bytes(world_map))
    (folder / "ds.mis").write_bytes(site_bytes(template, [(40 + k, 1) for k in range(4)]))
    (folder / "ds.rng").write_bytes(range_bytes([(100, 100, set(cells))]))
    (folder / "ds.dat").write_bytes(theatre_bytes([(3200, 3200)]))
    worlds["even"] = folder
    for folder in worlds.values():
        run([args.missiongen, "ds", "-1", "1"], folder)
    return worlds


def tell(path, problems, measured):
    """Prints the verdict on one page, with what was measured when it
    passed; 1 when it failed."""
    if not problems:
        print(f"ok   {path}: {measured()}")
        return 0
    print(f"FAIL {path}:")
    for problem in problems[:40]:
        print("  " + problem)
    if len(problems) > 40:
        print(f"  ... and {len(problems) - 40} more")
    return 1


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
                failed += tell(picture, problems, lambda: (
                    f"{facts['labels']} labels, {facts['markers']} marker "
                    f"shapes, lowest contrast {facts['lowestContrast']:.2f}, "
                    + (f"marks in {facts['swatches']} swatches, "
                       if facts["swatches"] is not None else "") +
                    f"targets {facts['targetLabels']}, legend {facts['legend']} "
                    f"in {facts['width']:.0f} x {facts['height']:.0f}; {screenshot}"))
            reports = [(out / "demo" / "ds-report.html", MB, REPORT_SHOTS, CHECK_SAMPLE_REPORT)]
            for name, folder in generated_worlds(args, out).items():
                page = out / f"{name}-report.html"
                seeds = "0-4095" if name == "even" else "0-255"
                run([args.missionkit, "report", folder, "ds", "--seeds", seeds, "--missions", "1",
                     "-o", page], out)
                reports.append((page, 3 * MB, GENERATED_SHOTS, None))
            for report, largest, shots, extra in reports:
                problems, facts = judge_report(browser, report, out / "screenshots", largest,
                                               shots, extra)
                if report.stem == "even-report" and facts.get("evenModes") != ["mode-0"]:
                    problems.append(f"even modes {facts.get('evenModes')}, not the free missions")
                failed += tell(report, problems, lambda: (
                    f"{facts['bytes'] / MB:.2f} MB, laid out and drawn in "
                    f"{facts['seconds']:.2f} s, {facts['width']} x {facts['height']} px, "
                    f"sections {facts['sections']}, even {facts['evenModes']}, "
                    "no network request"))
                for picture in facts.get("pictures", []):
                    print(f"     {picture['where']}: {picture['labels']} labels, "
                          f"{picture['labelOverlaps']} label overlaps, "
                          f"{picture['markerOverlaps']} label-marker or route overlaps, "
                          f"lowest contrast {picture['lowestContrast']:.2f}"
                          + (f", marks in {picture['swatches']} swatches" if picture["heat"] else ""))
        finally:
            browser.close()
    print(f"{len(pictures) + 4 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
