// The pieces of the report's page: tables, charts and the page itself, with
// styles and script inline so the file opens anywhere without a network.
#include <algorithm>
#include <array>

#include "missionkit/picture/svg_text.h"
#include "missionkit/report/report.h"

namespace mg {

namespace kit {

namespace {

// The bars share the width less a margin of 10 on each side, 340 pixels. kChartBars is the most
// bars a chart gets, not a fixed number.
constexpr int kChartWidth = 360;
constexpr int kChartHeight = 120;
constexpr int kChartBars = 24;
// Tables of more rows than this get a filter box.
constexpr size_t kFilterRows = 10;
// The layers every picture of one world draws alike, shared on the page.
const char* const kSharedLayers[] = {"terrain", "tile-codes", "ranges"};

// A table column's key in words, as the command line's text output names it.
std::string column_words(const std::string& key) {
  if (key == "stmp") return "code";
  if (key == "never_chosen_because") return "why never chosen";
  std::string words = key;
  std::replace(words.begin(), words.end(), '_', ' ');
  return words;
}

// The end of the group element that opens at `at`, past its closing tag.
size_t group_end(const std::string& text, size_t at) {
  int depth = 0;
  for (size_t i = at; i < text.size(); ++i) {
    if (text.compare(i, 3, "<g ") == 0 || text.compare(i, 3, "<g>") == 0) ++depth;
    if (text.compare(i, 4, "</g>") == 0 && --depth == 0) return i + 4;
  }
  return std::string::npos;
}

// Each shared layer of the pictures moved, once for every different text,
// into a hidden picture's definitions, and drawn where it was by a <use>.
std::string share_layers(const std::string& body) {
  std::vector<std::string> shared;
  std::string out;
  size_t from = 0;
  while (true) {
    size_t at = std::string::npos;
    for (const char* layer : kSharedLayers) {
      // npos is the largest size_t, so min passes over layers not found and leaves the nearest
      // one.
      at = std::min(at, body.find("<g id=\"" + std::string(layer) + "\">", from));
    }
    const size_t end = at == std::string::npos ? at : group_end(body, at);
    // No layer is left, or one is not closed: the rest is copied as it stands after the loop.
    if (end == std::string::npos) break;
    const std::string group = body.substr(at, end - at);
    auto found = std::find(shared.begin(), shared.end(), group);
    // Inserting may move the vector's storage, so found is taken anew from insert. Its index
    // becomes the number in the id, which holds because groups are only ever added at the end.
    if (found == shared.end()) found = shared.insert(shared.end(), group);
    out += body.substr(from, at - from) + "<use href=\"#shared-" +
           std::to_string(found - shared.begin()) + "\"/>";
    // Goes on after the whole group, so nothing inside a shared layer is itself replaced.
    from = end;
  }
  out += body.substr(from);
  if (shared.empty()) return out;
  // The picture of the definitions has no size and is taken out of the flow, so it leaves no gap
  // at the top of the page.
  std::string defs =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"0\" "
      "style=\"position:absolute\" aria-hidden=\"true\"><defs>\n";
  for (size_t k = 0; k < shared.size(); ++k) {
    defs += "<g id=\"shared-" + std::to_string(k) + "\">\n" + shared[k] + "\n</g>\n";
  }
  return defs + "</defs></svg>\n" + out;
}

// A list of links to every section of the body, from their headings.
std::string contents(const std::string& body) {
  std::string out = "<nav id=\"contents\">\n<h2>contents</h2>\n<ul>\n";
  const std::string opening = "<section id=\"";
  // Relies on the form section() in report.cc gives: the id right after the opening, then an <h2>.
  // The heading was escaped there, so it is copied as it is; escaping it again would show "&amp;"
  // to the reader.
  for (size_t at = body.find(opening); at != std::string::npos; at = body.find(opening, at + 1)) {
    const size_t id = at + opening.size();
    const size_t heading = body.find("<h2>", id) + 4;
    out += "<li><a href=\"#" + body.substr(id, body.find('"', id) - id) + "\">" +
           body.substr(heading, body.find("</h2>", heading) - heading) + "</a></li>\n";
  }
  return out + "</ul>\n</nav>\n";
}

std::string cell_text(const Node& node) {
  switch (node.kind) {
    case Node::kBool:
      return node.flag ? "yes" : "no";
    case Node::kInt:
      return std::to_string(node.number);
    case Node::kText:
      return node.text;
    // A list or an object has no text for a single cell and leaves it blank.
    default:
      return "";
  }
}

// The class names are written by the code that builds the page: verdict-fault, verdict-ok and
// verdict-note by verdict_section, number, none and filter by sortable_table. data-order is set by
// the script on the column last sorted.
const char* const kStyle = R"(
body { font-family: sans-serif; margin: 1em 2em; color: #111; background: #fff; }
h1 { font-size: 1.6em; } h2 { border-bottom: 2px solid #444; margin-top: 2em; }
table { border-collapse: collapse; margin: 0.5em 0; font-size: 0.9em; }
th, td { border: 1px solid #bbb; padding: 2px 8px; text-align: left; }
th { background: #e8e8e8; cursor: pointer; user-select: none; }
th[data-order="up"]::after { content: " \25B2"; } th[data-order="down"]::after { content: " \25BC"; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
pre { background: #f4f4f4; padding: 0.5em; overflow-x: auto; font-size: 0.85em; }
.verdict-fault { color: #a00000; font-weight: bold; } .verdict-note { color: #333; }
.verdict-ok { color: #006000; }
.charts { display: flex; flex-wrap: wrap; gap: 1em; }
figure { margin: 1em 0; } figcaption { font-weight: bold; margin-bottom: 0.3em; }
input.filter { margin: 0.3em 0; padding: 2px 4px; width: 20em; }
.picture { overflow-x: auto; } .picture svg { max-width: 100%; height: auto; }
nav#contents ul { columns: 3; } p.none { font-style: italic; color: #555; }
)";

// Sorting on a click of a header (numbers as numbers, again to reverse) and
// filtering the rows that hold the box's text.
const char* const kScript = R"(
document.querySelectorAll('table.sortable').forEach(table => {
  const body = table.tBodies[0];
  table.querySelectorAll('th').forEach((th, column) => {
    th.addEventListener('click', () => {
      const up = th.dataset.order !== 'up';
      table.querySelectorAll('th').forEach(h => delete h.dataset.order);
      th.dataset.order = up ? 'up' : 'down';
      const key = row => row.cells[column].textContent;
      const rows = [...body.rows];
      const numeric = rows.every(row => key(row) === '' || !isNaN(Number(key(row))));
      rows.sort((a, b) => {
        const order = numeric ? Number(key(a)) - Number(key(b)) : key(a).localeCompare(key(b));
        return up ? order : -order;
      });
      rows.forEach(row => body.appendChild(row));
    });
  });
});
document.querySelectorAll('input.filter').forEach(box => {
  const table = document.getElementById(box.dataset.table);
  box.addEventListener('input', () => {
    const wanted = box.value.toLowerCase();
    [...table.tBodies[0].rows].forEach(row => {
      row.hidden = !row.textContent.toLowerCase().includes(wanted);
    });
  });
});
)";

}  // namespace

// The script looks for tables and filter boxes once, when it runs, so it must come after them in a
// page. It finds a box's table through data-table, which sortable_table sets to the table's id.
std::string table_script() {
  return kScript;
}

std::string inline_svg(const std::string& svg) {
  if (svg.rfind("<?xml", 0) != 0) return svg;
  // What follows the declaration starts after its two closing characters and any line breaks.
  const size_t end = svg.find("?>");
  return svg.substr(svg.find_first_not_of('\n', end + 2));
}

std::string sortable_table(const std::string& id, const Node& rows) {
  // Collected over all rows, not just the first, since a key may appear only in later ones.
  std::vector<std::string> columns;
  for (const Node& row : rows.items) {
    for (const NodeMember& member : row.members) {
      if (std::find(columns.begin(), columns.end(), member.key) == columns.end())
        columns.push_back(member.key);
    }
  }
  // The paragraph carries the id the table would have had.
  if (rows.items.empty()) return "<p class=\"none\" id=\"" + id + "\">none</p>\n";
  std::string out;
  if (rows.items.size() > kFilterRows) {
    out = "<input class=\"filter\" type=\"search\" placeholder=\"filter the rows\" data-table=\"" +
          id + "\" aria-label=\"filter the rows of " + id + "\">\n";
  }
  out += "<table class=\"sortable\" id=\"" + id + "\">\n<thead><tr>";
  for (const std::string& column : columns) {
    out += "<th>" + xml_escape(column_words(column)) + "</th>";
  }
  out += "</tr></thead>\n<tbody>\n";
  for (const Node& row : rows.items) {
    out += "<tr>";
    // Every row gets a cell for every column, blank where it lacks the key, because the script
    // sorts by a cell's position in its row.
    for (const std::string& column : columns) {
      const auto found = std::find_if(row.members.begin(), row.members.end(),
                                      [&](const NodeMember& m) { return m.key == column; });
      const bool number = found != row.members.end() && found->value.kind == Node::kInt;
      out += std::string(number ? "<td class=\"number\">" : "<td>") +
             (found == row.members.end() ? "" : xml_escape(cell_text(found->value))) + "</td>";
    }
    out += "</tr>\n";
  }
  return out + "</tbody>\n</table>\n";
}

// Spreads the values over bars of equal whole width, as few units wide as keeps them to
// kChartBars. Values from 3 to 100 span 98, so each bar covers (98 + 23) / 24 = 5 values and there
// are (98 + 4) / 5 = 20 bars; the value 100 falls in bar 97 / 5 = 19, the last. A span of 24 or
// less gives one bar per value.
std::string histogram_svg(const std::string& title, const std::vector<uint64_t>& values) {
  if (values.empty()) {
    return "<p class=\"chart-sentence\">" + xml_escape(title) + ": no run to count</p>\n";
  }
  const auto [low_at, high_at] = std::minmax_element(values.begin(), values.end());
  const uint64_t low = *low_at, high = *high_at;
  if (low == high) {
    return "<p class=\"chart-sentence\">" + xml_escape(title) + ": every one of the " +
           std::to_string(values.size()) + " gave " + std::to_string(low) + "</p>\n";
  }
  const uint64_t span = high - low + 1;
  const uint64_t width = (span + kChartBars - 1) / kChartBars;
  const size_t bars = static_cast<size_t>((span + width - 1) / width);
  std::vector<uint64_t> counts(bars);
  for (uint64_t value : values) ++counts[static_cast<size_t>((value - low) / width)];
  // At least 1, as there are values to count, so the division below is sound.
  const uint64_t most = *std::max_element(counts.begin(), counts.end());
  const double bar_width = static_cast<double>(kChartWidth - 20) / static_cast<double>(bars);
  const int plot = kChartHeight - 36;
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" width=\"" +
                    std::to_string(kChartWidth) + "\" height=\"" + std::to_string(kChartHeight) +
                    "\" font-family=\"sans-serif\" role=\"img\">\n<title>" + xml_escape(title) +
                    "</title>\n<text x=\"10\" y=\"14\" font-size=\"12\" font-weight=\"bold\">" +
                    xml_escape(title) + "</text>\n";
  for (size_t b = 0; b < bars; ++b) {
    // The fullest bar takes the whole plot height of 84 and the others their share; an empty bar
    // has height 0 but keeps its tooltip.
    const double height = static_cast<double>(counts[b]) * plot / static_cast<double>(most);
    // The last bar may reach past the highest value: in the example it starts at 98 and would end
    // at 102, but its tooltip says 98 to 100.
    const uint64_t from = low + b * width, to = std::min(high, from + width - 1);
    out += "<rect x=\"" + px(10 + b * bar_width) + "\" y=\"" + px(20 + plot - height) +
           "\" width=\"" + px(std::max(1.0, bar_width - 1)) + "\" height=\"" + px(height) +
           "\" fill=\"#3a6ea5\"><title>" + std::to_string(from) +
           (to == from ? "" : " to " + std::to_string(to)) + ": " + std::to_string(counts[b]) +
           " seeds</title></rect>\n";
  }
  const std::string base = std::to_string(kChartHeight - 4);
  out += "<text x=\"10\" y=\"" + base + "\" font-size=\"11\">" + std::to_string(low) +
         "</text>\n<text x=\"" + std::to_string(kChartWidth - 10) + "\" y=\"" + base +
         "\" font-size=\"11\" text-anchor=\"end\">" + std::to_string(high) + "</text>\n";
  return out + "</svg>\n";
}

// The title is plain text and is escaped here; the body must already be HTML. The script stands at
// the end of the body, when the tables it looks for exist. The empty data: icon keeps the browser
// from asking for an icon file.
std::string html_page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width\">\n"
         "<link rel=\"icon\" href=\"data:,\">\n<title>" +
         xml_escape(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n" +
         contents(body) + share_layers(body) + "<script>" + kScript +
         "</script>\n</body>\n</html>\n";
}

// The table holds the effect of each byte value, worked out bit by bit on the first call and kept
// for later ones, so each byte of input costs one lookup. No bytes give 0, and "123456789" gives
// cbf43926, a handy test after a change.
uint32_t crc32(const std::string& bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Starting from all ones makes zero bytes at the front change the result; from 0 they would
  // leave it as it was.
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace kit

}  // namespace mg
