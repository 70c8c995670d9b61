// The survey's heat map: the picture of `render` without a mission, one mark
// a site: a disc coloured by how often the surveyed runs chose it against
// the mean, or a cross for a site that no seed chose.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "missionkit/kit/record_nodes.h"
#include "missionkit/kit/words.h"
#include "missionkit/picture/svg_layers.h"
#include "missionkit/picture/svg_legend.h"
#include "missionkit/survey/heat_scale.h"
#include "missionkit/survey/survey.h"
#include "world/site_file.h"

namespace mg {

namespace kit {

namespace {

constexpr int kLegendX = kMapPixels + 16;
constexpr int kWidth = kMapPixels + 380;
constexpr double kMarkRadius = 6;
constexpr double kMarkStroke = 1.2;
constexpr size_t kLegendChars = 58;
constexpr size_t kTooltipCells = 8;

struct Point {
  double x, y;
};

std::vector<uint32_t> site_counts(const SurveyReport& report) {
  std::vector<uint32_t> counts;
  for (int16_t s = 0; s < report.world.state.sites.count; ++s)
    counts.push_back(report.result.sites[s].total());
  return counts;
}

// The busiest cells of the site's tile code with their counts, for the
// mark's tooltip: cells are shared by the sites of one code.
std::string busiest_cells(const SurveyReport& report, uint8_t code) {
  const std::vector<uint32_t>& counts = report.result.cell_targets;
  std::vector<int> cells;
  for (int cell = 0; cell < kMapCells; ++cell) {
    if (report.world.state.map.cells[cell] == code && counts[cell] > 0) cells.push_back(cell);
  }
  std::stable_sort(cells.begin(), cells.end(), [&](int a, int b) { return counts[a] > counts[b]; });
  std::string out = "cells of code " + std::to_string(code) + ":";
  for (size_t i = 0; i < cells.size() && i < kTooltipCells; ++i) {
    out += (i == 0 ? " " : ", ") + cell_text(cells[i] & 0xFF, cells[i] >> 8) + " " +
           std::to_string(counts[cells[i]]);
  }
  if (cells.size() > kTooltipCells) {
    out += ", and " + counted(cells.size() - kTooltipCells, "more cell");
  }
  return cells.empty() ? out + " none" : out;
}

// Where a site's mark stands: the middle of its tile code's largest
// cluster, the sites of one code side by side, inside the map; none for a
// code on no cell.
std::optional<Point> mark_centre(const RunState& state, const std::vector<int>& spots, int16_t s) {
  const uint8_t code = state.sites[s].stmp;
  if (spots[code] < 0) return std::nullopt;
  const SiteRun run = find_sites_by_stmp(code, state.sites);
  const double spread = (s - run.first - (run.count - 1) / 2.0) * (2 * kMarkRadius + 2);
  const double margin = kMarkRadius + kMarkStroke;
  return Point{std::clamp((spots[code] & 0xFF) * kCellPixels + kCellPixels / 2.0 + spread, margin,
                          kMapPixels - margin),
               std::clamp((spots[code] >> 8) * kCellPixels + kCellPixels / 2.0, margin,
                          kMapPixels - margin)};
}

std::string site_words(const Site& site, int16_t s) {
  const std::string name = site_name(site);
  return "site " + std::to_string(s) + (name.empty() ? "" : " " + name) + ", tile code " +
         std::to_string(site.stmp);
}

// A chosen site's disc, coloured by its total (the number the tables give);
// its tooltip gives the total, its share of the mean and the busiest cells.
std::string chosen_mark(const SurveyReport& report, const HeatScale& scale, int16_t s, Point at) {
  const Site& site = report.world.state.sites[s];
  const uint32_t count = report.result.sites[s].total();
  return "<circle class=\"site-mark\" cx=\"" + px(at.x) + "\" cy=\"" + px(at.y) + "\" r=\"" +
         px(kMarkRadius) + "\" fill=\"" + scale.colour(count) +
         "\" stroke=\"#222\" stroke-width=\"" + px(kMarkStroke) + "\" data-site=\"" +
         std::to_string(s) + "\" data-count=\"" + std::to_string(count) + "\"><title>" +
         xml_escape(site_words(site, s)) + ": chosen " + std::to_string(count) + " times, " +
         percent_of_mean(count, scale.mean()) + " of the mean; " +
         xml_escape(busiest_cells(report, site.stmp)) + "</title></circle>\n";
}

// A never-chosen site's cross, cased in white to show on any ground, with
// the reason in its tooltip.
std::string never_chosen_mark(const SurveyReport& report, int16_t s, Point at) {
  const Site& site = report.world.state.sites[s];
  const double arm = kMarkRadius - 1;
  const std::string d = "M" + px(at.x - arm) + "," + px(at.y - arm) + "l" + px(2 * arm) + "," +
                        px(2 * arm) + "m0," + px(-2 * arm) + "l" + px(-2 * arm) + "," + px(2 * arm);
  return "<g class=\"never-chosen\"><title>" + xml_escape(site_words(site, s)) +
         ": never chosen; " + xml_escape(never_chosen_because(report, s)) + "</title><path d=\"" +
         d + "\" stroke=\"#fff\" stroke-width=\"4.5\" fill=\"none\"/>" + "<path data-site=\"" +
         std::to_string(s) + "\" data-code=\"" + std::to_string(site.stmp) + "\" d=\"" + d +
         "\" stroke=\"#000\" stroke-width=\"2\" fill=\"none\"/></g>\n";
}

// One mark a site: a disc for one chosen, a cross for one no seed chose
// (none when no site was chosen at all: the legend says so); each labelled
// by the site's number.
std::string heat_layer(const SurveyReport& report, const HeatScale& scale, MapLabels& labels) {
  const RunState& state = report.world.state;
  const std::vector<int> spots = code_spots(state.map);
  uint32_t busiest_cell = 0;
  for (uint32_t count : report.result.cell_targets) busiest_cell = std::max(busiest_cell, count);
  std::string out = "<g id=\"heat\" data-most=\"" + std::to_string(busiest_cell) + "\">\n";
  for (int16_t s = 0; s < state.sites.count; ++s) {
    const bool chosen = !never_chosen(report, s);
    const std::optional<Point> at = mark_centre(state, spots, s);
    if (!at || (!chosen && !scale.any())) continue;
    out += chosen ? chosen_mark(report, scale, s, *at) : never_chosen_mark(report, s, *at);
    const Box mark = circle_box(at->x, at->y, kMarkRadius, kMarkStroke);
    labels.add_marker(mark);
    MapLabel label{LabelKind::kTileCode, mark, {{std::to_string(s), "#111"}}, 9, true, "",
                   "label-site",         true};
    label.tooltip = site_words(state.sites[s], s);
    labels.add(std::move(label));
  }
  return out + "</g>\n";
}

const char* const kHeading = "font-size:14px;font-weight:bold";

std::string fixed_one(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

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

std::string legend_layer(const SurveyReport& report, const HeatScale& scale) {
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
  legend.line(q.mode == kModeNewCampaign ? "times a site was chosen (objective or listed)"
                                         : "times a site was a target",
              kHeading);
  if (scale.any()) {
    legend.line("mean " + fixed_one(scale.mean()) + " over the sites chosen");
    if (scale.even()) {
      add_wrapped(legend, "every site chosen lies within " + std::to_string(kEvenPercent) +
                              " % of the mean: the seeds spread evenly");
    }
  }
  for (const HeatBin& bin : scale.bins()) {
    legend.swatch(bin.colour, (bin.least == bin.most ? std::to_string(bin.least)
                                                     : std::to_string(bin.least) + " to " +
                                                           std::to_string(bin.most)) +
                                  ": " + bin.words);
  }
  legend.line("ranges: grey outlines; site numbers as the tables give them",
              "font-size:11px;fill:#555");
  legend.gap();
  if (!scale.any()) {
    legend.line("no seed chose any site", kHeading);
    return legend.take();
  }
  legend.line("sites no seed chose (crossed out)", kHeading);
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
  const HeatScale scale(site_counts(report));
  std::string svg =
      svg_start(kWidth, kMapPixels,
                "world " + report.result.request.world + ": where the seeds of mode " +
                    std::to_string(report.result.request.mode) + " put their targets");
  svg += "<rect width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(kMapPixels) +
         "\" fill=\"#fff\"/>\n";
  MapLabels labels({0, 0, kMapPixels, kMapPixels});
  // One statement each: the labels' layer is made once every label is in.
  svg += terrain_layer(state.map);
  svg += tile_code_layer(state.map, state.sites, nullptr);
  svg += range_layer(state.ranges, labels, RangeTint::kNeutral);
  svg += home_base_layer(state.ranges, state.theatre, labels);
  svg += heat_layer(report, scale, labels);
  svg += labels.layer();
  svg += legend_layer(report, scale);
  return svg + "</svg>\n";
}

}  // namespace kit

}  // namespace mg
