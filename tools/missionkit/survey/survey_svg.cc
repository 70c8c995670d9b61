// The survey's heat map: the picture of `render` without a mission, each
// cell shaded by how often a target of the surveyed runs stood on it, and
// every cell of a site that no seed chose crossed out.
#include <cmath>
#include <cstdio>

#include "missionkit/kit/record_nodes.h"
#include "missionkit/kit/words.h"
#include "missionkit/picture/svg_layers.h"
#include "missionkit/survey/survey.h"

namespace mg {

namespace kit {

namespace {

constexpr int kLegendX = kMapPixels + 16;
constexpr int kWidth = kMapPixels + 380;
constexpr int kLevels = 8;
constexpr double kDiscRadius = 14;
constexpr size_t kLegendChars = 58;
constexpr size_t kLegendSites = 14;
const char* const kHeatColours[kLevels] = {"#ffffb2", "#fed976", "#feb24c", "#fd8d3c",
                                           "#fc4e2a", "#e31a1c", "#bd0026", "#800026"};

// Level 1 to kLevels on a logarithmic scale up to the busiest cell; 0 for
// a cell no target stood on.
int heat_level(uint32_t count, uint32_t most) {
  if (count == 0) return 0;
  if (most <= 1) return kLevels;
  const double share = std::log(static_cast<double>(count)) / std::log(static_cast<double>(most));
  return 1 + std::min(kLevels - 1, static_cast<int>(share * kLevels));
}

// The least count of each level.
uint32_t level_floor(int level, uint32_t most) {
  if (level <= 1 || most <= 1) return 1;
  return static_cast<uint32_t>(
      std::ceil(std::pow(static_cast<double>(most), static_cast<double>(level - 1) / kLevels)));
}

std::string disc_radius_text(double radius) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", radius);
  return text;
}

std::string cells_path(int x, int y, int length) {
  return "M" + std::to_string(x * kCellPixels) + "," + std::to_string(y * kCellPixels) + "h" +
         std::to_string(length * kCellPixels) + "v" + std::to_string(kCellPixels) + "h-" +
         std::to_string(length * kCellPixels) + "z";
}

std::string heat_layer(const std::vector<uint32_t>& counts, uint32_t most) {
  std::vector<std::string> paths(kLevels + 1);
  for (int y = 0; y < kMapSide; ++y) {
    for (int x = 0; x < kMapSide;) {
      const int level = heat_level(counts[cell_number(x, y)], most);
      const int start = x;
      while (x < kMapSide && heat_level(counts[cell_number(x, y)], most) == level) ++x;
      if (level > 0) paths[static_cast<size_t>(level)] += cells_path(start, y, x - start);
    }
  }
  std::string out = "<g id=\"heat\" data-most=\"" + std::to_string(most) + "\">\n";
  // Cells are small on the map: a disc of the cell's colour, its area in
  // proportion to the count, makes the busy ones stand out.
  std::string discs;
  for (int cell = 0; cell < kMapCells; ++cell) {
    const uint32_t count = counts[static_cast<size_t>(cell)];
    if (count == 0) continue;
    const double radius = kDiscRadius * std::sqrt(static_cast<double>(count) / most);
    discs += "<circle cx=\"" + std::to_string((cell & 0xFF) * kCellPixels + kCellPixels / 2) +
             "\" cy=\"" + std::to_string((cell >> 8) * kCellPixels + kCellPixels / 2) + "\" r=\"" +
             disc_radius_text(std::max(radius, 1.5)) + "\" fill=\"" +
             kHeatColours[heat_level(count, most) - 1] + "\" fill-opacity=\"0.45\"/>\n";
  }
  out += "<g id=\"heat-discs\">\n" + discs + "</g>\n";
  for (int level = 1; level <= kLevels; ++level) {
    if (paths[static_cast<size_t>(level)].empty()) continue;
    out += "<path data-level=\"" + std::to_string(level) + "\" data-least=\"" +
           std::to_string(level_floor(level, most)) + "\" fill=\"" + kHeatColours[level - 1] +
           "\" fill-opacity=\"0.9\" stroke=\"#600\" stroke-width=\"0.3\" d=\"" +
           paths[static_cast<size_t>(level)] + "\"/>\n";
  }
  return out + "</g>\n";
}

bool never_chosen(const SurveyReport& report, int16_t s) {
  return report.result.sites[s].total() == 0;
}

std::string never_chosen_layer(const SurveyReport& report) {
  const RunState& state = report.world.state;
  std::string out = "<g id=\"never-chosen\">\n";
  for (int16_t s = 0; s < state.sites.count; ++s) {
    if (!never_chosen(report, s)) continue;
    std::string path;
    for (int cell = 0; cell < kMapCells; ++cell) {
      if (state.map.cells[cell] != state.sites[s].stmp) continue;
      const int x = (cell & 0xFF) * kCellPixels, y = (cell >> 8) * kCellPixels;
      path += "M" + std::to_string(x) + "," + std::to_string(y) + "l4,4m0,-4l-4,4";
    }
    if (path.empty()) continue;
    out += "<path data-site=\"" + std::to_string(s) + "\" data-code=\"" +
           std::to_string(state.sites[s].stmp) +
           "\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.2\" d=\"" + path + "\"/>\n";
  }
  return out + "</g>\n";
}

// One line of the legend: a heading, a text, a colour swatch with its text,
// or (empty) a gap.
struct LegendLine {
  std::string text;
  const char* style = "font-size:12px";
  const char* swatch = nullptr;
};

const char* const kHeading = "font-size:14px;font-weight:bold";

// Long text on several lines of at most kLegendChars, broken at blanks.
void add_wrapped(std::vector<LegendLine>& lines, const std::string& text) {
  std::string rest = text;
  std::string indent;
  while (indent.size() + rest.size() > kLegendChars) {
    const size_t room = kLegendChars - indent.size();
    size_t cut = rest.rfind(' ', room);
    if (cut == std::string::npos || cut == 0) cut = room;
    lines.push_back({indent + rest.substr(0, cut)});
    rest.erase(0, std::min(rest.size(), cut + 1));
    indent = "    ";
  }
  lines.push_back({indent + rest});
}

std::string legend_svg(const std::vector<LegendLine>& lines) {
  std::string out = "<g id=\"legend\">\n";
  int y = 24;
  for (const LegendLine& entry : lines) {
    if (entry.text.empty()) {
      y += 10;
      continue;
    }
    int x = kLegendX;
    if (entry.swatch != nullptr) {
      out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y - 10) +
             "\" width=\"18\" height=\"11\" stroke=\"#555\" fill=\"" + entry.swatch + "\"/>\n";
      x += 26;
    }
    out += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" style=\"" +
           entry.style + "\">" + xml_escape(entry.text) + "</text>\n";
    y += 16;
  }
  return out + "</g>\n";
}

std::string legend_layer(const SurveyReport& report, uint32_t most) {
  const SurveyResult& r = report.result;
  const SurveyRequest& q = r.request;
  std::vector<LegendLine> lines;
  lines.push_back({"world " + q.world + ": survey of mode " + std::to_string(q.mode),
                   "font-size:18px;font-weight:bold"});
  lines.push_back({mode_note(q.mode) + (q.campaign ? ", campaign " + *q.campaign : "")});
  lines.push_back({"seeds " + std::to_string(q.first_seed) + " to " + std::to_string(q.last_seed) +
                   (r.stopped ? " (interrupted after " + std::to_string(r.seeds_run) + ")" : "")});
  lines.push_back(
      {std::to_string(r.missions) + (q.mode == kModeNewCampaign ? " campaigns, " : " missions, ") +
       std::to_string(r.no_missions) + " without, " + std::to_string(r.errors) + " errors"});
  lines.push_back({});
  lines.push_back(
      {q.mode == kModeNewCampaign ? "objectives on the cell" : "targets on the cell", kHeading});
  for (int level = 1; level <= kLevels && most > 0; ++level) {
    const uint32_t least = level_floor(level, most);
    const uint32_t top = level == kLevels ? most : level_floor(level + 1, most) - 1;
    if (top < least) continue;
    lines.push_back({least == top ? std::to_string(least)
                                  : std::to_string(least) + " to " + std::to_string(top),
                     "font-size:12px", kHeatColours[level - 1]});
  }
  lines.push_back({});
  lines.push_back({"sites no seed chose (their cells crossed out)", kHeading});
  const RunState& state = report.world.state;
  size_t listed = 0, never = 0;
  for (int16_t s = 0; s < state.sites.count; ++s) {
    if (!never_chosen(report, s)) continue;
    ++never;
    if (listed == kLegendSites) continue;
    ++listed;
    const std::string name = site_name(state.sites[s]);
    const std::string why = never_chosen_because(report, s);
    add_wrapped(lines, "site " + std::to_string(s) + (name.empty() ? "" : " " + name) + " (code " +
                           std::to_string(state.sites[s].stmp) + "): " + why);
  }
  if (never == 0) lines.push_back({"none"});
  if (never > listed) lines.push_back({"... and " + std::to_string(never - listed) + " more"});
  return legend_svg(lines);
}

}  // namespace

std::string survey_svg(const SurveyReport& report) {
  const RunState& state = report.world.state;
  uint32_t most = 0;
  for (uint32_t count : report.result.cell_targets) most = std::max(most, count);
  std::string svg =
      svg_start(kWidth, kMapPixels,
                "world " + report.result.request.world + ": where the seeds of mode " +
                    std::to_string(report.result.request.mode) + " put their targets");
  svg += "<rect width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(kMapPixels) +
         "\" fill=\"#fff\"/>\n";
  MapLabels labels({0, 0, kMapPixels, kMapPixels});
  svg += terrain_layer(state.map) + tile_code_layer(state.map, state.sites, labels) +
         heat_layer(report.result.cell_targets, most) + range_layer(state.ranges, labels) +
         home_base_layer(state.ranges, state.theatre, labels) + never_chosen_layer(report) +
         labels.layer();
  svg += legend_layer(report, most);
  return svg + "</svg>\n";
}

}  // namespace kit

}  // namespace mg
