/*
 * Turns the world's cells, ranges and home bases into SVG groups, one string for each layer. Rows
 * are scanned for runs of like cells, and the runs are gathered into shared paths by value, group
 * or range, which keeps the picture far smaller than a shape per cell. Shapes are written at once,
 * but text is only handed to the caller's MapLabels, which can place it after all layers have
 * added theirs. A cell number holds the column in its low byte and the row above it.
 */
#include "missionkit/picture/svg_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "missionkit/kit/record_nodes.h"
#include "missionkit/picture/map_labels.h"
#include "missionkit/picture/svg_text.h"
#include "model/placement.h"
#include "world/range_file.h"
#include "world/site_file.h"

namespace mg {

namespace kit {

// A closed rectangle as a path piece: right, down, back left, then z closes it. With cells of P
// pixels, x 3, y 2 and length 4 start at 3P,2P and run 4P wide and P high. Pieces can be strung
// together in one path.
std::string run_rect(int x, int y, int length) {
  return "M" + std::to_string(x * kCellPixels) + "," + std::to_string(y * kCellPixels) + "h" +
         std::to_string(length * kCellPixels) + "v" + std::to_string(kCellPixels) + "h-" +
         std::to_string(length * kCellPixels) + "z";
}

namespace {

// Cells off the map count as outside, which lets range_outline and range_layer ask one step beyond
// an edge. The test comes before the coordinates are narrowed.
bool in_range(int16_t r, int x, int y, const RangeSet& ranges) {
  if (x < 0 || y < 0 || x >= kMapSide || y >= kMapSide) return false;
  return cell_in_range(r, static_cast<int16_t>(x), static_cast<int16_t>(y), ranges);
}

// The first site of the code's run speaks for all of them; 0 means the code has no site.
int group_of_code(int code, const SiteTable& sites) {
  const SiteRun run = find_sites_by_stmp(static_cast<int16_t>(code), sites);
  return run.count > 0 ? sites[run.first].group : 0;
}

// The cells of the code's cluster that holds the start cell, marked as seen.
std::vector<int> flood_cluster(int start, const WorldMap& map, std::vector<bool>& seen) {
  const uint8_t code = map.cells[start];
  std::vector<int> cluster;
  // A stack of its own instead of recursion, so even a cluster that fills the map cannot exhaust
  // the call stack.
  std::vector<int> stack = {start};
  seen[start] = true;
  while (!stack.empty()) {
    const int cell = stack.back();
    stack.pop_back();
    cluster.push_back(cell);
    const int x = cell & 0xFF, y = cell >> 8;
    // Cells that touch only at a corner are not neighbours, so they form separate clusters.
    const int neighbours[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (const auto& n : neighbours) {
      // Checked on x and y before they are joined into a number; otherwise the last cell of one
      // row would neighbour the first of the next.
      if (n[0] < 0 || n[1] < 0 || n[0] >= kMapSide || n[1] >= kMapSide) continue;
      const int next = cell_number(n[0], n[1]);
      if (!seen[next] && map.cells[next] == code) {
        // Marked when pushed, not when popped, so a cell reached from two sides enters the stack
        // once.
        seen[next] = true;
        stack.push_back(next);
      }
    }
  }
  return cluster;
}

// The cluster's cell nearest its centre.
int middle_cell(const std::vector<int>& cluster) {
  // The cluster must not be empty: its size is a divisor and its nearest cell is dereferenced.
  double sum_x = 0, sum_y = 0;
  for (int cell : cluster) {
    sum_x += cell & 0xFF;
    sum_y += cell >> 8;
  }
  const double x = sum_x / cluster.size(), y = sum_y / cluster.size();
  const auto distance = [&](int cell) { return std::hypot((cell & 0xFF) - x, (cell >> 8) - y); };
  // The mean itself may lie off the cluster, so a member is chosen. For (0,0), (0,1), (0,2) and
  // (1,2) the mean is (0.25, 1.25), and (0,1) is nearest. On a tie the cell listed first wins.
  return *std::min_element(cluster.begin(), cluster.end(),
                           [&](int a, int b) { return distance(a) < distance(b); });
}

// "site 3", "sites 3 to 5", or the code itself for a code of no site.
std::string code_label(int code, const SiteTable& sites) {
  // Sites of one code stand together in the table, so first 3 and count 3 read "sites 3 to 5".
  const SiteRun run = find_sites_by_stmp(static_cast<int16_t>(code), sites);
  if (run.count == 0) return "code " + std::to_string(code);
  if (run.count == 1) return "site " + std::to_string(run.first);
  return "sites " + std::to_string(run.first) + " to " + std::to_string(run.first + run.count - 1);
}

// Draws an edge wherever two adjoining cells differ in belonging to the range, so holes and
// separate pieces are outlined too. A lone cell at (2,3) gives horizontal edges at y 3 and 4, then
// vertical ones at x 2 and 3. The pieces are not joined; the square line caps used by range_layer
// close the corners.
std::string range_outline(int16_t r, const RangeSet& ranges) {
  std::string path;
  // Runs to kMapSide inclusive, since a range that reaches the last row has its lower edge there.
  for (int y = 0; y <= kMapSide; ++y) {
    for (int x = 0; x < kMapSide;) {
      if (in_range(r, x, y, ranges) == in_range(r, x, y - 1, ranges)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < kMapSide && in_range(r, x, y, ranges) != in_range(r, x, y - 1, ranges)) ++x;
      path += "M" + std::to_string(start * kCellPixels) + "," + std::to_string(y * kCellPixels) +
              "h" + std::to_string((x - start) * kCellPixels);
    }
  }
  // The same walk with the axes swapped: each column line is compared with the cells to its left.
  for (int x = 0; x <= kMapSide; ++x) {
    for (int y = 0; y < kMapSide;) {
      if (in_range(r, x, y, ranges) == in_range(r, x - 1, y, ranges)) {
        ++y;
        continue;
      }
      const int start = y;
      while (y < kMapSide && in_range(r, x, y, ranges) != in_range(r, x - 1, y, ranges)) ++y;
      path += "M" + std::to_string(x * kCellPixels) + "," + std::to_string(start * kCellPixels) +
              "v" + std::to_string((y - start) * kCellPixels);
    }
  }
  return path;
}

}  // namespace

// Leaves the svg element open for the caller to close. The viewBox equals the size, so one unit is
// one pixel. The title is escaped because it carries a world's name.
std::string svg_start(int width, int height, const std::string& title) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
         "\" font-family=\"sans-serif\">\n<title>" + xml_escape(title) + "</title>\n";
}

const char* range_colour(int r) {
  static const char* const kColours[16] = {
      "#e6194b", "#3cb44b", "#4363d8", "#f58231", "#911eb4", "#1aa3c4", "#f032e6", "#8bb51d",
      "#d27f9a", "#469990", "#9c7bd6", "#9a6324", "#b5a300", "#800000", "#2f8f5b", "#000075",
  };
  // Colours repeat after sixteen ranges: range 16 looks like range 0.
  return kColours[r & 15];
}

std::string terrain_colour(uint8_t value) {
  // Coast a pale sky blue between the water and the land, apart from the
  // desert's sand.
  static const char* const kSample[6] = {"#8dbbe3", "#d4ebf2", "#c2dcaa",
                                         "#f0e1a8", "#cdb991", "#a39585"};
  if (value < 6) return kSample[value];
  char colour[32];
  // Steps of 47 degrees set the hues of successive values apart, and lightness cycles through five
  // levels from 55 to 79 percent. Value 6 gives hue 282 and lightness 61.
  std::snprintf(colour, sizeof colour, "hsl(%d,18%%,%d%%)", value * 47 % 360, 55 + value % 5 * 6);
  return colour;
}

const char* group_colour(int group) {
  static const char* const kColours[7] = {"#000000", "#8a1c1c", "#1c3f8a", "#6a1c8a",
                                          "#136b5a", "#8a5e12", "#3b3b3b"};
  // Any group outside 1 to 6 gets the black of entry 0.
  return kColours[group >= 1 && group <= 6 ? group : 0];
}

std::string terrain_layer(const WorldMap& map) {
  std::vector<std::string> paths(256);
  for (int y = 0; y < kMapSide; ++y) {
    for (int x = 0; x < kMapSide;) {
      const uint8_t value = map.cells[cell_number(x, y)];
      const int start = x;
      while (x < kMapSide && map.cells[cell_number(x, y)] == value) ++x;
      // The run has been stepped over by now, so tile codes are skipped here without stalling the
      // scan.
      if (map_value(value) < kFirstTileCode) paths[value] += run_rect(start, y, x - start);
    }
  }
  std::string out = "<g id=\"terrain\">\n";
  for (int value = 0; value < 256; ++value) {
    // A value that is absent, or is a tile code, has an empty path and gets no element.
    if (paths[value].empty()) continue;
    out += "<path data-terrain=\"" + std::to_string(value) + "\" fill=\"" +
           terrain_colour(static_cast<uint8_t>(value)) + "\" d=\"" + paths[value] + "\"/>\n";
  }
  return out + "</g>\n";
}

// For each byte value, the cell where its one label belongs: the middle of its largest cluster, or
// -1 when it is no tile code on this map.
std::vector<int> code_spots(const WorldMap& map) {
  std::vector<int> spots(256, -1);
  std::vector<size_t> largest(256, 0);
  std::vector<bool> seen(kMapCells, false);
  for (int cell = 0; cell < kMapCells; ++cell) {
    // A seen cell belongs to a cluster already measured, so each cluster is flooded once, from its
    // first cell in row order.
    if (seen[cell] || map_value(map.cells[cell]) < kFirstTileCode) continue;
    const std::vector<int> cluster = flood_cluster(cell, map, seen);
    const uint8_t code = map.cells[cell];
    // Not strictly larger means skipped, so of clusters with 3, 5 and 5 cells the second keeps the
    // label.
    if (cluster.size() <= largest[code]) continue;
    largest[code] = cluster.size();
    spots[code] = middle_cell(cluster);
  }
  return spots;
}

std::string tile_code_layer(const WorldMap& map, const SiteTable& sites, MapLabels* labels) {
  std::vector<std::string> paths(7);
  for (int y = 0; y < kMapSide; ++y) {
    for (int x = 0; x < kMapSide;) {
      const uint8_t value = map.cells[cell_number(x, y)];
      const int start = x;
      while (x < kMapSide && map.cells[cell_number(x, y)] == value) ++x;
      // Safe to continue, as x already stands past the run.
      if (map_value(value) < kFirstTileCode) continue;
      const int group = group_of_code(value, sites);
      // Runs without a known group go to entry 0, so no tile code is left undrawn.
      paths[group >= 1 && group <= 6 ? group : 0] += run_rect(start, y, x - start);
    }
  }
  std::string out = "<g id=\"tile-codes\">\n";
  for (int group = 0; group <= 6; ++group) {
    if (paths[group].empty()) continue;
    out += "<path data-group=\"" + std::to_string(group) + "\" fill=\"" + group_colour(group) +
           "\" d=\"" + paths[group] + "\"/>\n";
  }
  // Without a label collector only the coloured cells are drawn, and the search for clusters is
  // spared.
  if (labels == nullptr) return out + "</g>\n";
  // One label a code, on its largest cluster: a dense map holds thousands.
  const std::vector<int> spots = code_spots(map);
  for (int code = 0; code < 256; ++code) {
    if (spots[code] < 0) continue;
    const double x = (spots[code] & 0xFF) * kCellPixels, y = (spots[code] >> 8) * kCellPixels;
    MapLabel label{LabelKind::kTileCode,
                   {x, y, x + kCellPixels, y + kCellPixels},
                   {{code_label(code, sites), "#222"}},
                   8,
                   false,
                   "",
                   "label-tile-code",
                   true};
    // The label may name sites instead of the code, so the code itself is kept for hovering.
    label.tooltip = "tile code " + std::to_string(code);
    labels->add(std::move(label));
  }
  return out + "</g>\n";
}

// Each range with cells gets a group holding its tint and outline, and hands its name to the
// labels. The neutral tint leaves out the fill and uses one dashed grey for all, the name
// included.
std::string range_layer(const RangeSet& ranges, MapLabels& labels, RangeTint tint) {
  std::string out = "<g id=\"ranges\">\n";
  for (int16_t r = 0; r < ranges.count; ++r) {
    std::string fill;
    long sum_x = 0, cells = 0;
    for (int y = 0; y < kMapSide; ++y) {
      for (int x = 0; x < kMapSide;) {
        if (!in_range(r, x, y, ranges)) {
          ++x;
          continue;
        }
        const int start = x;
        // Needs no bound of its own, because in_range is false at the map's right edge.
        while (in_range(r, x, y, ranges)) {
          sum_x += x;
          ++cells;
          ++x;
        }
        fill += run_rect(start, y, x - start);
      }
    }
    // A range without cells draws nothing, and the mean column below would divide by zero.
    if (cells == 0) continue;
    const bool neutral = tint == RangeTint::kNeutral;
    const std::string colour = neutral ? "#444444" : range_colour(r);
    out += "<g id=\"range-" + std::to_string(r) + "\">\n";
    if (!neutral) {
      out += "<path fill=\"" + colour + "\" fill-opacity=\"0.10\" d=\"" + fill + "\"/>\n";
    }
    // The neutral text closes the width attribute and opens stroke-dasharray; the quote that
    // follows closes whichever is open.
    out += "<path fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" +
           (neutral ? "1.5\" stroke-dasharray=\"6,3" : "2.5") +
           "\" stroke-linecap=\"square\" d=\"" + range_outline(r, ranges) + "\"/>\n";
    // Above the range's top row, clear of the home base near its middle.
    const double x = (static_cast<double>(sum_x) / cells + 0.5) * kCellPixels,
                 y = ranges.rows[r].first * kCellPixels;
    // What the label names is a spot of 2 by 2 pixels on the top row's edge, not the whole range,
    // so nearness is measured from there.
    labels.add({LabelKind::kRange,
                {x - 1, y - 2, x + 1, y},
                {{"range " + std::to_string(r), colour}},
                15,
                true,
                "label-range-" + std::to_string(r),
                "label-range",
                true});
    out += "</g>\n";
  }
  return out + "</g>\n";
}

std::string home_base_layer(const RangeSet& ranges, const Theatre& theatre, MapLabels& labels) {
  std::string out = "<g id=\"home-bases\">\n";
  for (int16_t r = 0; r < ranges.count; ++r) {
    const int16_t base = home_base_index(r, ranges.count, theatre);
    // A range whose base is not among the theatre's map points gets no triangle and no label.
    if (base < 0 || base >= theatre.map_point_count) continue;
    const MapPoint& point = theatre.map_points[base];
    const double x = fine_to_px(fine_from_coarse(point.x)),
                 y = fine_to_px(fine_from_coarse(point.y));
    // The tip is 9 pixels above the point; 8 right and 14 down leads to one foot, 16 left to the
    // other, and z closes the triangle 5 below the point.
    out += "<path id=\"home-base-" + std::to_string(r) + "\" data-map-point=\"" +
           std::to_string(base) + "\" d=\"M" + px(x) + "," + px(y - 9) + "l8,14h-16z\" fill=\"" +
           range_colour(r) + "\" class=\"marker\" stroke=\"#000\" stroke-width=\"1.5\"/>\n";
    // The triangle's extent, 8 to each side, 9 up and 5 down, widened by 0.75 for half of its 1.5
    // stroke.
    const Box triangle = {x - 8.75, y - 9.75, x + 8.75, y + 5.75};
    // The same box serves twice: as a marker no label may cover, and as what this base's own label
    // is placed beside.
    labels.add_marker(triangle);
    labels.add(
        {LabelKind::kHomeBase,
         triangle,
         {{"base " + std::to_string(r) + " (map point " + std::to_string(base) + ")", "#000"}},
         11,
         false,
         "label-home-base-" + std::to_string(r),
         "label-base"});
  }
  return out + "</g>\n";
}

}  // namespace kit

}  // namespace mg
