/*
 * Writes the range_file section of the YAML: the row bounds of each range, its set cells as column
 * spans, and any leftover bytes. Each mask row goes through spans, which uses the same bit order
 * as read_row, so reading the text gives the same masks again. The home base appears only as a
 * remark beside the range and is not read back.
 */
#include "missionkit/worldtext/world_yaml_writers.h"
#include "model/placement.h"
#include "model/range_set.h"

namespace mg {

namespace kit {

namespace {

// The map point index of range r's home base, or -1 when the theatre has
// too few map points.
int home_base_of(int r, const WorldText& world) {
  // Only the map point count is filled in for home_base_index; a world without a theatre counts as
  // having none.
  Theatre theatre;
  theatre.map_point_count =
      static_cast<int16_t>(world.theatre ? world.theatre->map_points.size() : 0);
  const int16_t base = home_base_index(static_cast<int16_t>(r),
                                       static_cast<int16_t>(world.ranges.ranges.size()), theatre);
  // write_ranges uses the result as an index into map_points, so anything outside the list becomes
  // -1. Without a theatre the count is 0 and the result is -1, so the absent theatre is never
  // dereferenced.
  return base >= 0 && base < theatre.map_point_count ? base : -1;
}

// "[[a, b], [c, d]]" of the set columns of one mask row.
std::string spans(const uint8_t* mask) {
  std::string out;
  for (int x = 0; x < kMapSide;) {
    if (!(mask[x / 8] & (0x80 >> (x % 8)))) {
      ++x;
      continue;
    }
    // The inner loop leaves x one past the run, hence x - 1 as its end. Columns 2, 3, 4 and 9 give
    // "[2, 4], [9, 9]".
    const int start = x;
    while (x < kMapSide && (mask[x / 8] & (0x80 >> (x % 8)))) ++x;
    out += std::string(out.empty() ? "" : ", ") + "[" + std::to_string(start) + ", " +
           std::to_string(x - 1) + "]";
  }
  return out;
}

}  // namespace

void write_ranges(const WorldText& world, const WorldFileNames& names, YamlText& out) {
  const RangesText& ranges = world.ranges;
  out.line(0, "range_file:", names.ranges);
  out.comment(2, "At most 16 ranges of at most 2047 rows in all. Each holds its rows from");
  out.comment(2, "first_row to last_row (0 to 255); rows: the cells of a row as column spans");
  out.comment(2, "[first, last], 0 to 255, in order; a row not listed holds no cell.");
  out.line(2, "ranges:" + std::string(ranges.ranges.empty() ? " []" : ""));
  for (size_t r = 0; r < ranges.ranges.size(); ++r) {
    const RangeText& range = ranges.ranges[r];
    const int base = home_base_of(static_cast<int>(r), world);
    std::string role = "range " + std::to_string(static_cast<long>(r)) + ": ";
    if (base < 0) {
      role += "no home base, the theatre has too few map points";
    } else {
      const MapPoint& point = world.theatre->map_points[base];
      role += "home base map point " + std::to_string(base) + ", cell " +
              cell_of_coarse(point.x, point.y);
    }
    out.line(4, "- first_row: " + std::to_string(range.first_row), role);
    out.line(6, "last_row: " + std::to_string(range.last_row));
    std::string rows;
    // The counter is an int because last_row can be 255, where a uint8_t would wrap to 0 and the
    // loop would not end.
    for (int y = range.first_row; y <= range.last_row; ++y) {
      const std::string row =
          spans(&range.masks[static_cast<size_t>(y - range.first_row) * kMaskBytes]);
      // The outer brackets are added here, so columns 2 to 4 of row 12 become "12: [[2, 4]]".
      if (!row.empty()) rows += "        " + std::to_string(y) + ": [" + row + "]\n";
    }
    // The braces keep rows a mapping, which read_range demands when the key is there.
    out.line(6, "rows:" + std::string(rows.empty() ? " {}" : ""));
    if (!rows.empty()) rows.pop_back(), out.line(0, rows);
  }
  // Zero pairs can be left out without loss, since read_ranges fills in zeros when the key is
  // missing.
  const bool unused_zero = ranges.unused_row_pairs.find_first_not_of('\0') == std::string::npos;
  if (!unused_zero || !ranges.trailing_bytes.empty()) {
    out.line(2, "kept_as_is:");
    if (!unused_zero) {
      out.line(4, "unused_row_pairs: " + yaml_hex(ranges.unused_row_pairs, 6),
               "first and last rows of the ranges past the count");
    }
    if (!ranges.trailing_bytes.empty()) {
      out.line(4, "trailing_bytes: " + yaml_hex(ranges.trailing_bytes, 6),
               "after the last mask, not read");
    }
  }
  out.blank();
}

}  // namespace kit

}  // namespace mg
