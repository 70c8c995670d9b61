"""Names that XML and HTML give a meaning to (& < > " ') in a world's, a
campaign's and the sites' names: render's and survey's pictures parse as XML
and the report's page as HTML, with its pictures as XML, and each shows the
names as they are.

    escaped_names_test.py --missiongen PATH --missionkit PATH --scratch DIR
"""

import argparse
import html.parser
import os
import shutil
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

WORLD = "w&<>\"'"
CAMPAIGN = "c&<>\"'"
# A site name that holds an entity's spelling shows whether & itself was
# escaped: unescaped, a reader turns it into "<".
SITE_NAMES = ["R&D <North> \"A\" 'B'", "x&lt;y", "<&>"]

SITE_RECORD = 158
TAIL_AT = 94  # the 64 bytes of a site record's tail, where its name stands


def site_name(k: int) -> str:
    return f"{SITE_NAMES[k % len(SITE_NAMES)]} {k}"


def with_site_names(sites: bytes) -> bytes:
    """The site file with each site's tail holding its name."""
    out = bytearray(sites)
    for k in range(struct.unpack_from("<h", sites)[0]):
        at = 2 + SITE_RECORD * k + TAIL_AT
        out[at:at + 64] = site_name(k).encode().ljust(64, b"\0")
    return bytes(out)


def xml_texts(text: str):
    """Every text of the XML document, as its reader gives it back."""
    return [element.text for element in ElementTree.fromstring(text).iter() if element.text]


class PageReader(html.parser.HTMLParser):
    """The texts of an HTML page, its character references read, and the
    source of each inline <svg> element."""

    def __init__(self, source: str):
        super().__init__(convert_charrefs=True)
        self.source, self.texts, self.svgs = source, [], []
        self._svg_start, self._svg_depth = 0, 0
        # Where each line starts, as the reader counts lines (by "\n").
        self._lines = [0] + [at + 1 for at, c in enumerate(source) if c == "\n"]
        self.feed(source)
        self.close()

    def _offset(self):
        line, column = self.getpos()
        return self._lines[line - 1] + column

    def handle_starttag(self, tag, attrs):
        if tag == "svg":
            if self._svg_depth == 0:
                self._svg_start = self._offset()
            self._svg_depth += 1

    def handle_endtag(self, tag):
        if tag == "svg" and self._svg_depth > 0:
            self._svg_depth -= 1
            if self._svg_depth == 0:
                end = self.source.index(">", self._offset()) + 1
                self.svgs.append(self.source[self._svg_start:end])

    def handle_data(self, data):
        self.texts.append(data)


class EscapedNames(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = os.path.join(OPTIONS.scratch, "world")
        shutil.rmtree(OPTIONS.scratch, ignore_errors=True)
        os.makedirs(OPTIONS.scratch)
        cls.kit("sample-world", cls.dir, "--name", WORLD)
        sites = os.path.join(cls.dir, WORLD + ".mis")
        with open(sites, "rb") as file:
            named = with_site_names(file.read())
        with open(sites, "wb") as file:
            file.write(named)
        for arguments in ([WORLD, "-2", "7", CAMPAIGN], [WORLD, "-1", "4"]):
            subprocess.run([OPTIONS.missiongen] + arguments, cwd=cls.dir, check=True,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)

    @staticmethod
    def kit(*arguments):
        return subprocess.run([OPTIONS.missionkit] + list(arguments), check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True).stdout

    def read(self, name):
        with open(os.path.join(OPTIONS.scratch, name), encoding="utf-8") as file:
            return file.read()

    def assert_shown(self, texts, names, what):
        joined = "\n".join(texts)
        for name in names:
            self.assertIn(name, joined, what)

    def test_render_draws_a_picture_that_parses_with_every_name(self):
        self.kit("render", self.dir, WORLD, "-o", os.path.join(OPTIONS.scratch, "m.svg"))
        with open(os.path.join(self.dir, "missions.qvr"), "rb") as file:
            mission = file.read()
        # The target slots start at offset 148, 14 bytes each, the site's
        # index 2 bytes in.
        primary, secondary = (struct.unpack_from("<h", mission, 148 + 14 * k + 2)[0]
                              for k in range(2))
        self.assert_shown(xml_texts(self.read("m.svg")),
                          ["world " + WORLD, f"primary: {site_name(primary)} (site {primary},",
                           f"secondary: {site_name(secondary)} (site {secondary},"], "render")

    def test_survey_draws_heat_maps_that_parse_with_every_name(self):
        for mode, names in [(["--mode", "-1"], [WORLD]),
                            (["--mode", "-3", "--campaign", CAMPAIGN],
                             [WORLD, "campaign " + CAMPAIGN])]:
            self.kit("survey", self.dir, WORLD, *mode, "--seeds", "0-63", "--svg",
                     os.path.join(OPTIONS.scratch, "heat.svg"))
            self.assert_shown(xml_texts(self.read("heat.svg")), names, mode)

    def test_report_page_parses_as_html_with_pictures_that_parse_as_xml(self):
        self.kit("report", self.dir, WORLD, "--seeds", "0-15", "--missions", "4",
                 "-o", os.path.join(OPTIONS.scratch, "r.html"))
        page = PageReader(self.read("r.html"))
        self.assert_shown(page.texts, ["world " + WORLD, WORLD + CAMPAIGN + ".cmp"] +
                          [site_name(k) for k in range(len(SITE_NAMES))], "report")
        self.assertGreater(len(page.svgs), 0)
        for svg in page.svgs:
            xml_texts(svg)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--missiongen", required=True)
    parser.add_argument("--missionkit", required=True)
    parser.add_argument("--scratch", required=True)
    OPTIONS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
