// The survey's heat map: the picture of `render` without a mission, each
// cell shaded by how often a target of the surveyed runs stood on it, and
// every cell of a site that no seed chose crossed out.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "missionkit/kit/record_nodes.h"
#include "missionkit/kit/words.h"
#include "missionkit/picture/svg_layers.h"
#include "missionkit/picture/svg_legend.h"
#include "missionkit/survey/survey.h"

namespace mg {

namespace kit {

namespace {

constexpr int kLegendX = kMapPixels + 16;
constexpr int kWidth = kMapPixels + 380;
constexpr int kLevels = 8;
constexpr double kDiscRadius = 14;
constexpr size_t kLegendChars = 58;
const char* const kHeatColours[kLevels] = {"#ffffb2", "#fed976", "#feb24c", "#fd8d3c",
                                           "#fc4e2a", "#e31a1c", "#bd0026", "#800026"};

// The colour bins of the heat map: each the least count it holds and its
// swatch. The bins split the cells that hold a target into equal shares by
// their counts (quantiles), so every swatch is used however the counts
// spread; with fewer distinct counts than swatches, each count is a bin of
// its own and the bins take swatches spread over the whole scale.
struct HeatScale {
  std::vector<uint32_t> least;
  std::vector<const char*> colour;

  explicit HeatScale(const std::vector<uint32_t>& counts) {
    std::vector<uint32_t> held;
    for (uint32_t count : counts) {
      if (count > 0) held.push_back(count);
    }
    std::sort(held.begin(), held.end());
    for (size_t level = 0; level < kLevels && !held.empty(); ++level) {
      const uint32_t floor = held[level * held.size() / kLevels];
      if (least.empty() || floor > least.back()) least.push_back(floor);
    }
    for (size_t k = 0; k < least.size(); ++k) {
      const size_t swatch =
          least.size() == 1 ? kLevels - 1 : k * (kLevels - 1) / (least.size() - 1);
      colour.push_back(kHeatColours[swatch]);
    }
  }

  // The bin of a count, 1 up; 0 for a cell no target stood on.
  int level(uint32_t count) const {
    if (count == 0) return 0;
    return static_cast<int>(std::upper_bound(least.begin(), least.end(), count) - least.begin());
  }
  int levels() const { return static_cast<int>(least.size()); }
};

std::string disc_radius_text(double radius) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", radius);
  return text;
}

std::string heat_layer(const std::vector<uint32_t>& counts, const HeatScale& scale, uint32_t most) {
  std::vector<std::string> paths(static_cast<size_t>(scale.levels()) + 1);
  for (int y = 0; y < kMapSide; ++y) {
    for (int x = 0; x < kMapSide;) {
      const int level = scale.level(counts[cell_number(x, y)]);
      const int start = x;
      while (x < kMapSide && scale.level(counts[cell_number(x, y)]) == level) ++x;
      if (level > 0) paths[static_cast<size_t>(level)] += run_rect(start, y, x - start);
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
    const int x = cell & 0xFF, y = cell >> 8;
    // Opaque, so its colour is its swatch's; the count shows on hover.
    discs += "<circle cx=\"" + std::to_string(x * kCellPixels + kCellPixels / 2) + "\" cy=\"" +
             std::to_string(y * kCellPixels + kCellPixels / 2) + "\" r=\"" +
             disc_radius_text(std::max(radius, 2.5)) + "\" fill=\"" +
             scale.colour[static_cast<size_t>(scale.level(count) - 1)] +
             "\" stroke=\"#600\" stroke-width=\"0.4\" data-count=\"" + std::to_string(count) +
             "\"><title>cell " + cell_text(x, y) + ": " + counted(count, "target") +
             "</title></circle>\n";
  }
  out += "<g id=\"heat-discs\">\n" + discs + "</g>\n";
  for (int level = 1; level <= scale.levels(); ++level) {
    if (paths[static_cast<size_t>(level)].empty()) continue;
    out += "<path data-level=\"" + std::to_string(level) + "\" data-least=\"" +
           std::to_string(scale.least[static_cast<size_t>(level - 1)]) + "\" fill=\"" +
           scale.colour[static_cast<size_t>(level - 1)] +
           "\" stroke=\"#600\" stroke-width=\"0.3\" d=\"" + paths[static_cast<size_t>(level)] +
           "\"/>\n";
  }
  return out + "</g>\n";
}

// The crosses on every cell of each tile code of a never-chosen site, from
// one pass over the map.
std::string never_chosen_layer(const SurveyReport& report) {
  const RunState& state = report.world.state;
  std::array<bool, 256> crossed{};
  for (int16_t s = 0; s < state.sites.count; ++s)
    crossed[state.sites[s].stmp] |= never_chosen(report, s);
  std::array<std::string, 256> crosses;
  for (int cell = 0; cell < kMapCells; ++cell) {
    const uint8_t code = state.map.cells[cell];
    if (!crossed[code]) continue;
    const int x = (cell & 0xFF) * kCellPixels, y = (cell >> 8) * kCellPixels;
    // A cross twice the cell's size, so a crossed-out cell is seen at a glance.
    crosses[code] += "M" + std::to_string(x - 2) + "," + std::to_string(y - 2) + "l8,8m0,-8l-8,8";
  }
  std::string out = "<g id=\"never-chosen\">\n";
  for (int16_t s = 0; s < state.sites.count; ++s) {
    if (!never_chosen(report, s)) continue;
    const std::string& path = crosses[state.sites[s].stmp];
    if (path.empty()) continue;
    out += "<path data-site=\"" + std::to_string(s) + "\" data-code=\"" +
           std::to_string(state.sites[s].stmp) +
           "\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.6\" d=\"" + path + "\"/>\n";
  }
  return out + "</g>\n";
}

const char* const kHeading = "font-size:14px;font-weight:bold";

// Long text on several lines of at most kLegendChars, broken at blanks.
void add_wrapped(Legend& legend, const std::string& text) {
  std::string rest = text;
  std::string indent;
  while (indent.size() + rest.size() > kLegendChars) {
    const size_t room = kLegendChars - indent.size();
    size_t cut = rest.rfind(' ', room);
    if (cut == std::string::npos || cut == 0) cut = room;
    legend.line(indent + rest.substr(0, cut));
    rest.erase(0, std::min(rest.size(), cut + 1));
    indent = "    ";
  }
  legend.line(indent + rest);
}

// A reason without the site's own tile code in it, so the sites it holds for
// share one line.
std::string reason_kind(std::string why, int code) {
  const std::string own = "tile code " + std::to_string(code);
  const size_t at = why.find(own);
  if (at != std::string::npos) why.erase(at + 9, own.size() - 9);
  return why;
}

std::string legend_layer(const SurveyReport& report, const HeatScale& scale, uint32_t most) {
  const SurveyResult& r = report.result;
  const SurveyRequest& q = r.request;
  Legend legend(kLegendX);
  legend.line("world " + q.world + ": survey of mode " + std::to_string(q.mode),
              "font-size:18px;font-weight:bold");
  legend.line(mode_note(q.mode) + (q.campaign ? ", campaign " + *q.campaign : ""));
  legend.line("seeds " + std::to_string(q.first_seed) + " to " + std::to_string(q.last_seed) +
              (r.stopped ? " (interrupted after " + std::to_string(r.seeds_run) + ")" : ""));
  legend.line(std::to_string(r.missions) +
              (q.mode == kModeNewCampaign ? " campaigns, " : " missions, ") +
              std::to_string(r.no_missions) + " without, " + std::to_string(r.errors) + " errors");
  legend.gap();
  legend.line(q.mode == kModeNewCampaign ? "objectives on the cell" : "targets on the cell",
              kHeading);
  for (int level = 1; level <= scale.levels(); ++level) {
    const uint32_t least = scale.least[static_cast<size_t>(level - 1)];
    const uint32_t top =
        level == scale.levels() ? most : scale.least[static_cast<size_t>(level)] - 1;
    legend.swatch(scale.colour[static_cast<size_t>(level - 1)],
                  least == top ? std::to_string(least)
                               : std::to_string(least) + " to " + std::to_string(top));
  }
  legend.gap();
  legend.line("sites no seed chose (their cells crossed out)", kHeading);
  // One line for each reason, with the tile codes it holds for.
  const RunState& state = report.world.state;
  std::vector<std::pair<std::string, std::vector<int>>> reasons;
  for (int16_t s = 0; s < state.sites.count; ++s) {
    if (!never_chosen(report, s)) continue;
    const int code = state.sites[s].stmp;
    const std::string why = reason_kind(never_chosen_because(report, s), code);
    auto found = std::find_if(reasons.begin(), reasons.end(),
                              [&](const auto& reason) { return reason.first == why; });
    if (found == reasons.end()) found = reasons.insert(reasons.end(), {why, {}});
    if (std::find(found->second.begin(), found->second.end(), code) == found->second.end())
      found->second.push_back(code);
  }
  for (const auto& [why, codes] : reasons) {
    std::string list;
    for (int code : codes) list += (list.empty() ? "" : ", ") + std::to_string(code);
    add_wrapped(legend, why + ": " + (codes.size() == 1 ? "code " : "codes ") + list);
  }
  if (reasons.empty()) legend.line("none");
  return legend.take();
}

}  // namespace

std::string survey_svg(const SurveyReport& report) {
  const RunState& state = report.world.state;
  uint32_t most = 0;
  for (uint32_t count : report.result.cell_targets) most = std::max(most, count);
  const HeatScale scale(report.result.cell_targets);
  std::string svg =
      svg_start(kWidth, kMapPixels,
                "world " + report.result.request.world + ": where the seeds of mode " +
                    std::to_string(report.result.request.mode) + " put their targets");
  svg += "<rect width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(kMapPixels) +
         "\" fill=\"#fff\"/>\n";
  MapLabels labels({0, 0, kMapPixels, kMapPixels});
  // One statement each: the labels' layer is made once every label is in.
  svg += terrain_layer(state.map);
  svg += tile_code_layer(state.map, state.sites, labels);
  svg += heat_layer(report.result.cell_targets, scale, most);
  svg += range_layer(state.ranges, labels);
  svg += home_base_layer(state.ranges, state.theatre, labels);
  svg += never_chosen_layer(report);
  svg += labels.layer();
  svg += legend_layer(report, scale, most);
  return svg + "</svg>\n";
}

}  // namespace kit

}  // namespace mg
