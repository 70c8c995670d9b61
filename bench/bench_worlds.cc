/*
 * Builds five fixed worlds in code, tying sites, map cells and ranges together by tile code: a
 * site stands on the cells that carry its code. The noisy worlds draw from a generator with a
 * constant start, so each call gives the same world and timings stay comparable. The two small
 * worlds share one helper and differ only in the size of their ranges.
 */
#include "bench_worlds.h"

#include <cstdint>
#include <vector>

namespace mg {

namespace {

class Noise {
 public:
  uint32_t next() {
    state_ = state_ * 1103515245u + 12345u;
    // Only the upper 16 bits are handed out, 0 to 65,535, since the low bits of a generator modulo
    // 2^32 repeat after short periods.
    return state_ >> 16;
  }

 private:
  uint32_t state_ = 12345;
};

// Two ranges of the given cells, the first holding code 40 and the second
// code 60 on each of their cells; sites 40 (three of group 1) and 60 (the
// only one of group 2).
WorldFiles two_small_ranges(int columns, int rows) {
  WorldFiles files;
  files.sites = {make_site(40, 1), make_site(40, 1), make_site(40, 1), make_site(60, 2)};
  // With 5 columns and 2 rows this range covers columns 100 to 104 of rows 100 and 101. The blocks
  // start 50 apart, so sizes up to 50 keep them disjoint.
  const int first = files.ranges.add(100, static_cast<uint8_t>(100 + rows - 1));
  const int second = files.ranges.add(150, static_cast<uint8_t>(150 + rows - 1));
  files.ranges.set_block(first, 100, 100, 100 + columns - 1, 100 + rows - 1);
  files.ranges.set_block(second, 150, 150, 150 + columns - 1, 150 + rows - 1);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      files.map.set(100 + x, 100 + y, 40).set(150 + x, 150 + y, 60);
    }
  }
  files.theatre = theatre_file({map_point(3200, 3200), map_point(4800, 4800)});
  return files;
}

}  // namespace

WorldFiles dense_world() {
  WorldFiles files;
  Noise noise;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) files.map.set(x, y, static_cast<uint8_t>(32 + noise.next() % 96));
  }
  for (int i = 0; i < 100; ++i) {
    // The 100 sites spread over all 96 codes from 32 to 127, so every map cell matches at least
    // one site; sites 0 and 1 both get code 32.
    Site site = make_site(static_cast<uint8_t>(32 + i * 96 / 100), static_cast<uint8_t>(1 + i % 6));
    site.offset_x = static_cast<int16_t>(noise.next() % 4096);
    site.offset_y = static_cast<int16_t>(noise.next() % 4096);
    files.sites.push_back(site);
  }
  for (int r = 0; r < 16; ++r) {
    const int first = r * 8;
    files.ranges.fill(
        files.ranges.add(static_cast<uint8_t>(first), static_cast<uint8_t>(first + 119)));
  }
  files.theatre = theatre_file(std::vector<MapPoint>(20, map_point(500, 600)));
  return files;
}

WorldFiles sparse_world() {
  WorldFiles files;
  Noise noise;
  for (int y = 0; y < 256; ++y) {
    // Terrain codes stay within 0 to 5, clear of the site codes 40 to 111 written over them below.
    for (int x = 0; x < 256; ++x) files.map.set(x, y, static_cast<uint8_t>((x / 40 + y / 50) % 6));
  }
  // Site i stands in range i % 4 on a block of 8 by 8 cells, so that each
  // range holds three sites of every group.
  for (int i = 0; i < 72; ++i) {
    Site site = make_site(static_cast<uint8_t>(40 + i), static_cast<uint8_t>(1 + (i / 4) % 6));
    site.offset_x = static_cast<int16_t>(noise.next() % 4096);
    site.offset_y = static_cast<int16_t>(noise.next() % 4096);
    files.sites.push_back(site);
    // The start is at most 109 cells into the quadrant, so a block ends by cell 116 and never
    // crosses into the next range.
    const int x0 = (i % 2) * 128 + static_cast<int>(noise.next() % 110);
    const int y0 = (i % 4 / 2) * 128 + static_cast<int>(noise.next() % 110);
    for (int y = y0; y < y0 + 8; ++y) {
      for (int x = x0; x < x0 + 8; ++x) files.map.set(x, y, site.stmp);
    }
  }
  std::vector<MapPoint> points(3, map_point(900, 900));
  for (int r = 0; r < 4; ++r) {
    const int x0 = (r % 2) * 128;
    const int y0 = (r / 2) * 128;
    const int range = files.ranges.add(static_cast<uint8_t>(y0), static_cast<uint8_t>(y0 + 127));
    files.ranges.set_block(range, x0, y0, x0 + 127, y0 + 127);
    points.push_back(
        map_point(static_cast<int16_t>((x0 + 64) * 128), static_cast<int16_t>((y0 + 64) * 128)));
  }
  files.theatre = theatre_file(points);
  return files;
}

WorldFiles one_cell_world() {
  return two_small_ranges(1, 1);
}

WorldFiles ten_cell_world() {
  return two_small_ranges(5, 2);
}

WorldFiles awkward_world() {
  WorldFiles files;
  files.sites = {make_site(40, 1), make_site(41, 1), make_site(42, 1)};
  for (int i = 0; i < 97; ++i) {
    // Codes run from 43 to 126, so none equals the 40 to 42 inside the range, and rows 200 to 249
    // keep these cells outside it.
    const auto code = static_cast<uint8_t>(43 + i * 84 / 97);
    files.sites.push_back(make_site(code, 1));
    files.map.set(i, 200 + i % 50, code);
  }
  files.map.set(100, 100, 40).set(101, 100, 41).set(100, 101, 42);
  const int range = files.ranges.add(100, 101);
  files.ranges.set(range, 100, 100).set(range, 101, 100).set(range, 100, 101).set(range, 101, 101);
  files.theatre = theatre_file({map_point(500, 600)});
  return files;
}

}  // namespace mg
