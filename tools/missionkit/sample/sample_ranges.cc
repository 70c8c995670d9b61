#include <cstdlib>

#include "missionkit/sample/sample_world.h"

namespace mg {

namespace kit {

namespace {

struct Ellipse {
  int cx, cy, rx, ry;
};

// Five sectors: the centre one overlaps both northern ones and the two
// southern ones overlap each other, so lower range numbers win shared cells.
constexpr Ellipse kSectors[] = {
    {62, 62, 46, 40}, {168, 66, 48, 42}, {110, 120, 50, 42}, {78, 192, 52, 40}, {170, 190, 48, 44},
};

constexpr int kOtherMapPoints = 8;

int jitter(Random& rng, int spread) {
  return rng.draw() % (2 * spread + 1) - spread;
}

SampleRange ellipse_range(const Ellipse& e) {
  SampleRange range;
  for (int y = 0; y < kMapSide; ++y) {
    for (int x = 0; x < kMapSide; ++x) {
      const int64_t dx = x - e.cx, dy = y - e.cy;
      if (dx * dx * e.ry * e.ry + dy * dy * e.rx * e.rx > int64_t{e.rx} * e.rx * e.ry * e.ry) {
        continue;
      }
      range.cells.set(cell_number(x, y));
      if (y < range.first_row) range.first_row = static_cast<uint8_t>(y);
      if (y > range.last_row) range.last_row = static_cast<uint8_t>(y);
    }
  }
  return range;
}

bool is_firm_ground(uint8_t terrain) {
  return terrain == kGrassland || terrain == kDesert || terrain == kCoast;
}

MapPoint point_at_cell(int x, int y) {
  MapPoint point{};
  point.x = static_cast<int16_t>(x * 128 + 64);  // the middle of the cell, in coarse units
  point.y = static_cast<int16_t>(y * 128 + 64);
  return point;
}

// The firm cell of the range nearest its centre that no lower range holds.
MapPoint home_base(const SampleWorld& sample, int r, const Ellipse& e) {
  int best = -1;
  int64_t best_distance = 0;
  for (int cell = 0; cell < kMapCells; ++cell) {
    if (sample.first_range[cell] != r || !is_firm_ground(sample.map[cell])) continue;
    const int64_t dx = (cell & 0xFF) - e.cx, dy = (cell >> 8) - e.cy;
    if (best < 0 || dx * dx + dy * dy < best_distance) {
      best = cell;
      best_distance = dx * dx + dy * dy;
    }
  }
  if (best < 0) best = cell_number(e.cx, e.cy);
  return point_at_cell(best & 0xFF, best >> 8);
}

}  // namespace

// Ranges with a home base each; the home bases are the last map points.
void make_ranges(Random& rng, SampleWorld& sample) {
  std::vector<Ellipse> sectors;
  for (const Ellipse& base : kSectors) {
    Ellipse e = base;
    e.cx += jitter(rng, 4);
    e.cy += jitter(rng, 4);
    e.rx += jitter(rng, 3);
    e.ry += jitter(rng, 3);
    sectors.push_back(e);
    sample.ranges.push_back(ellipse_range(e));
  }
  for (int cell = 0; cell < kMapCells; ++cell) {
    for (size_t r = 0; r < sample.ranges.size() && sample.first_range[cell] < 0; ++r) {
      if (sample.ranges[r].cells.test(cell)) sample.first_range[cell] = static_cast<int8_t>(r);
    }
  }
  for (int i = 0; i < kOtherMapPoints; ++i) {
    // Two draws in one call's arguments would come in the compiler's order:
    // y is drawn first, as the sample worlds have always been made.
    const int y = 16 + rng.draw() % 224;
    const int x = 16 + rng.draw() % 200;
    sample.map_points.push_back(point_at_cell(x, y));
  }
  for (size_t r = 0; r < sectors.size(); ++r) {
    sample.map_points.push_back(home_base(sample, static_cast<int>(r), sectors[r]));
  }
}

}  // namespace kit

}  // namespace mg
