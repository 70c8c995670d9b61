/*
 * Turns the map, its ranges, the home bases and one mission into SVG text. svg_start opens the
 * document and leaves the svg element open; each layer function returns one complete group, so the
 * caller joins the layers it wants and adds the closing tag. SVG paints in document order, so a
 * later layer covers an earlier one. Positions are in pixels, kCellPixels to a cell, with y
 * growing downwards by map row. Neighbouring cells of a row that look alike are merged into runs,
 * and many runs share one path, which keeps the picture small.
 */
#include "missionkit/svg_layers.h"

#include <cstdio>
#include <vector>

#include "missionkit/record_nodes.h"
#include "model/placement.h"
#include "world/ranges.h"
#include "world/sites.h"

namespace mg {

namespace kit {

namespace {

// With paint-order set to stroke, the white outline is painted first and the letters over it, so
// labels stay legible on any colour. There is no closing semicolon, so this goes last in a style
// string.
constexpr const char* kHalo =
    "paint-order:stroke;stroke:#fff;stroke-width:3px;stroke-linejoin:round";

// Rounds to one decimal and drops a trailing ".0": 12.34 becomes "12.3" and 12 stays "12".
std::string px(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string out = text;
  if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
  return out;
}

double fine_to_px(int32_t fine) {
  // The cast comes before the multiplication, so the product cannot overflow an int32_t and the
  // fraction of a pixel survives.
  return static_cast<double>(fine) * kCellPixels / kFinePerCell;
}

// "M x,y h w v S h -w z" of a run of cells in one row.
std::string run_rect(int x, int y, int length) {
  // The M is absolute and the z closes the shape, so runs can be strung together in one path
  // without affecting each other.
  return "M" + std::to_string(x * kCellPixels) + "," + std::to_string(y * kCellPixels) + "h" +
         std::to_string(length * kCellPixels) + "v" + std::to_string(kCellPixels) + "h-" +
         std::to_string(length * kCellPixels) + "z";
}

bool in_range(int16_t r, int x, int y, const RangeSet& ranges) {
  // Off the map counts as outside every range. range_outline relies on this when it looks one row
  // or column past the edge, and so does the loop in range_layer that runs until a cell is
  // outside.
  if (x < 0 || y < 0 || x >= kMapSide || y >= kMapSide) return false;
  return cell_in_range(r, static_cast<int16_t>(x), static_cast<int16_t>(y), ranges);
}

int group_of_code(int code, const SiteTable& sites) {
  const SiteRun run = find_sites_by_stmp(static_cast<int16_t>(code), sites);
  // The first site of the run speaks for the whole code. A code without sites gives 0, which
  // group_colour shows as black.
  return run.count > 0 ? sites[run.first].group : 0;
}

std::string text_element(double x, double y, const std::string& text, const std::string& style) {
  return "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" style=\"" + style + "\">" +
         xml_escape(text) + "</text>\n";
}

// The cells of the code's cluster that holds the start cell, marked as seen.
void flood_cluster(int start, const WorldMap& map, std::vector<bool>& seen) {
  const uint8_t code = map.cells[start];
  // An explicit stack keeps a large cluster from deepening the call stack.
  std::vector<int> stack = {start};
  seen[start] = true;
  while (!stack.empty()) {
    const int cell = stack.back();
    stack.pop_back();
    // A cell number holds the row in its high bits and the column in the low eight: cell 773 is 3
    // * 256 + 5, so x is 5 and y is 3.
    const int x = cell & 0xFF, y = cell >> 8;
    // Only cells that share a side are joined, so two areas touching at a corner are separate
    // clusters with a label each.
    const int neighbours[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (const auto& n : neighbours) {
      if (n[0] < 0 || n[1] < 0 || n[0] >= kMapSide || n[1] >= kMapSide) continue;
      const int next = cell_number(n[0], n[1]);
      if (!seen[next] && map.cells[next] == code) {
        // Marked when pushed rather than when popped, so no cell goes on the stack twice.
        seen[next] = true;
        stack.push_back(next);
      }
    }
  }
}

// Draws an edge wherever a cell and its neighbour above, then to the left, differ in being in the
// range. The single cell (2, 3) gives horizontal edges at y 3 and 4 and vertical ones at x 2 and
// 3. Both outer loops include kMapSide, or a range touching the bottom or right side of the map
// would lack that edge. Holes are outlined too.
std::string range_outline(int16_t r, const RangeSet& ranges) {
  std::string path;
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

// How one target is drawn: its element id, label and colour, with the position in fine units.
struct Marker {
  const char* id;
  const char* role;
  const char* colour;
  int32_t fine_x, fine_y;
};

}  // namespace

// The viewBox equals the picture size, so one SVG unit is one pixel. The height is fixed to the
// map's, while the width is the caller's choice.
std::string svg_start(int width, const std::string& title) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(kMapPixels) + "\" viewBox=\"0 0 " +
         std::to_string(width) + " " + std::to_string(kMapPixels) +
         "\" font-family=\"sans-serif\">\n<title>" + xml_escape(title) + "</title>\n";
}

std::string xml_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Only printable ASCII reaches the picture; other bytes of names are replaced.
        out += (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F)
                   ? c
                   : '?';
    }
  }
  return out;
}

const char* range_colour(int r) {
  static const char* const kColours[16] = {
      "#e6194b", "#3cb44b", "#4363d8", "#f58231", "#911eb4", "#1aa3c4", "#f032e6", "#8bb51d",
      "#d27f9a", "#469990", "#9c7bd6", "#9a6324", "#b5a300", "#800000", "#2f8f5b", "#000075",
  };
  // The mask keeps the index within the 16 entries, so colours repeat: range 16 looks like range
  // 0.
  return kColours[r & 15];
}

std::string terrain_colour(uint8_t value) {
  static const char* const kSample[6] = {"#8dbbe3", "#e9dfb5", "#c2dcaa",
                                         "#f0e1a8", "#cdb991", "#a39585"};
  if (value < 6) return kSample[value];
  char colour[32];
  // Value 7 gives hue 7 * 47 % 360 = 329 and lightness 55 + 2 * 6 = 67. As 47 and 360 share no
  // factor, no two byte values get the same hue; lightness stays between 55 and 79.
  std::snprintf(colour, sizeof colour, "hsl(%d,18%%,%d%%)", value * 47 % 360, 55 + value % 5 * 6);
  return colour;
}

const char* group_colour(int group) {
  static const char* const kColours[7] = {"#000000", "#8a1c1c", "#1c3f8a", "#6a1c8a",
                                          "#136b5a", "#8a5e12", "#3b3b3b"};
  // Anything outside 1 to 6 falls back to entry 0, so any int is a valid argument.
  return kColours[group >= 1 && group <= 6 ? group : 0];
}

std::string terrain_layer(const WorldMap& map) {
  // One path per byte value, so all cells of a terrain share one element however scattered they
  // are.
  std::vector<std::string> paths(256);
  for (int y = 0; y < kMapSide; ++y) {
    for (int x = 0; x < kMapSide;) {
      const uint8_t value = map.cells[cell_number(x, y)];
      const int start = x;
      while (x < kMapSide && map.cells[cell_number(x, y)] == value) ++x;
      // tile_code_layer makes the opposite test, so each run is drawn by exactly one of the two
      // layers.
      if (map_value(value) < kFirstTileCode) paths[value] += run_rect(start, y, x - start);
    }
  }
  std::string out = "<g id=\"terrain\">\n";
  for (int value = 0; value < 256; ++value) {
    if (paths[value].empty()) continue;
    out += "<path data-terrain=\"" + std::to_string(value) + "\" fill=\"" +
           terrain_colour(static_cast<uint8_t>(value)) + "\" d=\"" + paths[value] + "\"/>\n";
  }
  return out + "</g>\n";
}

// Tile-coded cells in the colour of their sites' group, each cluster labelled
// with its code.
std::string tile_code_layer(const WorldMap& map, const SiteTable& sites) {
  // Slot 0 gathers the codes that have no site or whose group is outside 1 to 6.
  std::vector<std::string> paths(7);
  for (int y = 0; y < kMapSide; ++y) {
    for (int x = 0; x < kMapSide;) {
      const uint8_t value = map.cells[cell_number(x, y)];
      const int start = x;
      while (x < kMapSide && map.cells[cell_number(x, y)] == value) ++x;
      // x already stands past the run here, so skipping it cannot stall the loop.
      if (map_value(value) < kFirstTileCode) continue;
      const int group = group_of_code(value, sites);
      paths[group >= 1 && group <= 6 ? group : 0] += run_rect(start, y, x - start);
    }
  }
  std::string out = "<g id=\"tile-codes\">\n";
  for (int group = 0; group <= 6; ++group) {
    if (paths[group].empty()) continue;
    out += "<path data-group=\"" + std::to_string(group) + "\" fill=\"" + group_colour(group) +
           "\" d=\"" + paths[group] + "\"/>\n";
  }
  std::vector<bool> seen(kMapCells, false);
  for (int cell = 0; cell < kMapCells; ++cell) {
    if (seen[cell] || map_value(map.cells[cell]) < kFirstTileCode) continue;
    flood_cluster(cell, map, seen);
    // Cells are visited row by row, so the first unseen cell of a cluster is the leftmost of its
    // top row. The label starts 1.2 cells to the right of that cell's left side and 1 pixel above
    // it.
    const double x = ((cell & 0xFF) + 1.2) * kCellPixels, y = (cell >> 8) * kCellPixels - 1;
    out += text_element(x, y, std::to_string(map.cells[cell]),
                        std::string("font-size:8px;fill:#222;") + kHalo);
  }
  return out + "</g>\n";
}

std::string range_layer(const RangeSet& ranges) {
  std::string out = "<g id=\"ranges\">\n";
  for (int16_t r = 0; r < ranges.count; ++r) {
    std::string fill;
    // Their quotient is the mean column, which centres the label over the bulk of the range: cells
    // in columns 10, 11, 11 and 12 give 44 / 4 = 11.
    long sum_x = 0, cells = 0;
    for (int y = 0; y < kMapSide; ++y) {
      for (int x = 0; x < kMapSide;) {
        if (!in_range(r, x, y, ranges)) {
          ++x;
          continue;
        }
        const int start = x;
        while (in_range(r, x, y, ranges)) {
          sum_x += x;
          ++cells;
          ++x;
        }
        fill += run_rect(start, y, x - start);
      }
    }
    // A range without cells gets no element at all, which also keeps the mean below from dividing
    // by zero.
    if (cells == 0) continue;
    const std::string colour = range_colour(r);
    out += "<g id=\"range-" + std::to_string(r) + "\">\n";
    out += "<path fill=\"" + colour + "\" fill-opacity=\"0.10\" d=\"" + fill + "\"/>\n";
    // The outline is made of separate segments, and square caps extend them past their ends so
    // that the corners close.
    out += "<path fill=\"none\" stroke=\"" + colour +
           "\" stroke-width=\"2.5\" stroke-linecap=\"square\" d=\"" + range_outline(r, ranges) +
           "\"/>\n";
    // Above the range's top row, clear of the home base near its middle.
    out += text_element(
        (static_cast<double>(sum_x) / cells) * kCellPixels,
        ranges.rows[r].first * kCellPixels - 5.0, "range " + std::to_string(r),
        "font-size:15px;font-weight:bold;text-anchor:middle;fill:" + colour + ";" + kHalo);
    out += "</g>\n";
  }
  return out + "</g>\n";
}

std::string home_base_layer(const RangeSet& ranges, const Theatre& theatre) {
  std::string out = "<g id=\"home-bases\">\n";
  for (int16_t r = 0; r < ranges.count; ++r) {
    const int16_t base = home_base_index(r, ranges.count, theatre);
    // A range whose base index is not a valid map point is skipped, so the array is never read out
    // of bounds.
    if (base < 0 || base >= theatre.map_point_count) continue;
    const MapPoint& point = theatre.map_points[base];
    const double x = fine_to_px(fine_from_coarse(point.x)),
                 y = fine_to_px(fine_from_coarse(point.y));
    // The triangle's tip is 9 pixels above the map point and its base, 16 wide, lies 5 below it.
    out += "<path id=\"home-base-" + std::to_string(r) + "\" data-map-point=\"" +
           std::to_string(base) + "\" d=\"M" + px(x) + "," + px(y - 9) + "l8,14h-16z\" fill=\"" +
           range_colour(r) + "\" stroke=\"#000\" stroke-width=\"1.5\"/>\n";
    out += text_element(x + 10, y + 4,
                        "base " + std::to_string(r) + " (map point " + std::to_string(base) + ")",
                        "font-size:11px;fill:#000;" + std::string(kHalo));
  }
  return out + "</g>\n";
}

std::string mission_layer(const MissionFile& mission) {
  const Waypoint* w = mission.waypoints;
  std::string out = "<g id=\"mission\">\n";
  for (int k = 0; k < 3; ++k) {
    // Four waypoints make three legs, from w[0] at takeoff to w[3] at landing. The arrowhead shows
    // only if the finished document defines a marker with the id arrow.
    out += "<line x1=\"" + px(fine_to_px(w[k].fine_x)) + "\" y1=\"" + px(fine_to_px(w[k].fine_y)) +
           "\" x2=\"" + px(fine_to_px(w[k + 1].fine_x)) + "\" y2=\"" +
           px(fine_to_px(w[k + 1].fine_y)) +
           "\" stroke=\"#111\" stroke-width=\"2.5\" stroke-dasharray=\"9 5\" "
           "marker-end=\"url(#arrow)\"/>\n";
  }
  // The order must match target_slots, because the loop below takes the site index from the slot
  // with the same number.
  const Marker markers[3] = {
      {"target-primary", "primary", "#d00000", mission.target_slots[0].fine_x,
       mission.target_slots[0].fine_y},
      {"target-secondary", "secondary", "#ff7b00", mission.target_slots[1].fine_x,
       mission.target_slots[1].fine_y},
      {"target-tertiary", "tertiary", "#f2c200", mission.target_slots[2].fine_x,
       mission.target_slots[2].fine_y},
  };
  for (int k = 0; k < 3; ++k) {
    const Marker& m = markers[k];
    const double x = fine_to_px(m.fine_x), y = fine_to_px(m.fine_y);
    // The shift turns fine units into a cell, 4096 to each: a fine_x of 10240 lies in cell 2.
    out += "<g id=\"" + std::string(m.id) + "\" data-site=\"" +
           std::to_string(mission.target_slots[k].site_index) + "\" data-cell-x=\"" +
           std::to_string(m.fine_x >> 12) + "\" data-cell-y=\"" + std::to_string(m.fine_y >> 12) +
           "\">\n";
    // The radii are 11, 9 and 7, so targets on the same spot show as rings within each other.
    out += "<circle cx=\"" + px(x) + "\" cy=\"" + px(y) + "\" r=\"" + std::to_string(11 - 2 * k) +
           "\" fill=\"none\" stroke=\"" + m.colour + "\" stroke-width=\"3\"/>\n";
    out +=
        "<circle cx=\"" + px(x) + "\" cy=\"" + px(y) + "\" r=\"2.5\" fill=\"" + m.colour + "\"/>\n";
    out +=
        text_element(x + 12, y + 4, m.role,
                     "font-size:13px;font-weight:bold;fill:" + std::string(m.colour) + ";" + kHalo);
    out += "</g>\n";
  }
  const double tx = fine_to_px(w[0].fine_x), ty = fine_to_px(w[0].fine_y);
  out += "<g id=\"takeoff\">\n<circle cx=\"" + px(tx) + "\" cy=\"" + px(ty) +
         "\" r=\"13\" fill=\"none\" stroke=\"#111\" stroke-width=\"2\"/>\n";
  // Equal ends share one circle and one label, as two labels would be printed over each other.
  const bool same_base = w[3].fine_x == w[0].fine_x && w[3].fine_y == w[0].fine_y;
  out += text_element(tx + 10, ty + 18, same_base ? "takeoff and landing" : "takeoff",
                      "font-size:12px;fill:#111;" + std::string(kHalo));
  out += "</g>\n";
  if (!same_base) {
    const double lx = fine_to_px(w[3].fine_x), ly = fine_to_px(w[3].fine_y);
    out += "<g id=\"landing\">\n<circle cx=\"" + px(lx) + "\" cy=\"" + px(ly) +
           "\" r=\"13\" fill=\"none\" stroke=\"#111\" stroke-width=\"2\"/>\n";
    out +=
        text_element(lx + 10, ly + 18, "landing", "font-size:12px;fill:#111;" + std::string(kHalo));
    out += "</g>\n";
  }
  return out + "</g>\n";
}

}  // namespace kit

}  // namespace mg
