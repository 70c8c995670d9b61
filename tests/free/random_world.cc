#include "free/random_world.h"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace mg {

namespace {

class Dice {
 public:
  explicit Dice(uint32_t seed) : engine_(seed) {}
  int below(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T, size_t N>
  T pick(const T (&values)[N]) {
    return values[below(static_cast<int>(N))];
  }

 private:
  std::mt19937 engine_;
};

constexpr uint8_t kCodes[] = {0, 5, 31, 32, 33, 40, 41, 42, 60, 90, 126, 127, 128, 160, 255};
constexpr int16_t kOffsets[] = {0, 1, 16, 2048, 4095, 4096, -1, -4096, 32767, -32768};

// Ranges lie in rows 0 to 62, so no code has more than 32,767 counting cells.
RangeFile random_ranges(Dice& dice, int count) {
  RangeFile ranges;
  for (int i = 0; i < count; ++i) {
    const int first = dice.below(40);
    const int last = first + 3 + dice.below(20);
    const int range = ranges.add(static_cast<uint8_t>(first), static_cast<uint8_t>(last));
    // At least some 80 cells: the plain searches pay for every redraw.
    const int density = 30 + dice.below(71);
    const int left = dice.chance(30) ? dice.below(160) : 0;
    const int right = left > 0 ? left + 64 + dice.below(32) : 255;
    for (int y = first; y <= last; ++y) {
      for (int x = left; x <= right && x < 256; ++x) {
        if (dice.chance(density)) ranges.set(range, x, y);
      }
    }
  }
  return ranges;
}

}  // namespace

WorldFiles random_world(uint32_t seed) {
  Dice dice(seed);
  WorldFiles files;

  uint8_t codes[6];
  for (uint8_t& code : codes) code = dice.pick(kCodes);
  const int site_count = 1 + dice.below(15);
  for (int i = 0; i < site_count; ++i) {
    Site site = make_site(dice.pick(codes), static_cast<uint8_t>(1 + dice.below(2)),
                          static_cast<uint16_t>(dice.below(65536)));
    site.offset_x = dice.pick(kOffsets);
    site.offset_y = dice.pick(kOffsets);
    site.aux_word = static_cast<int16_t>(dice.chance(50) ? 0 : 3);
    site.cell = static_cast<uint16_t>(dice.below(65536));
    site.mark_bits = static_cast<uint16_t>(dice.below(65536));
    site.tail[0] = static_cast<uint8_t>(i);
    files.sites.push_back(site);
  }
  std::stable_sort(files.sites.begin(), files.sites.end(),
                   [](const Site& a, const Site& b) { return a.stmp < b.stmp; });

  const int density = 5 + dice.below(60);
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 256; ++x) {
      if (dice.chance(density)) files.map.set(x, y, dice.chance(80) ? dice.pick(codes) : 200);
    }
  }
  const int range_count = dice.chance(8) ? 0 : 1 + dice.below(4);
  files.ranges = random_ranges(dice, range_count);

  // Home bases from map point 0, 1 or 2 up: on map points 1 and 2 they take
  // the positions of the placed primary and secondary.
  const int point_count = range_count + dice.below(3);
  std::vector<MapPoint> points;
  for (int i = 0; i < point_count; ++i) {
    points.push_back(map_point(static_cast<int16_t>(dice.below(65536) - 32768),
                               static_cast<int16_t>(dice.below(65536) - 32768)));
  }
  files.theatre = theatre_file(points, static_cast<int16_t>(dice.below(100)), -7);
  return files;
}

WorldFiles small_range_world(uint32_t seed) {
  Dice dice(seed);
  WorldFiles files;
  // Three sites on each code, all of one group: on any cell a search draws
  // a site other than the primary, and the secondary, within a few attempts.
  for (uint8_t code : {40, 41, 50}) {
    for (int i = 0; i < 3; ++i) files.sites.push_back(make_site(code, code == 50 ? 2 : 1));
  }
  const int range_count = 1 + dice.below(3);
  for (int r = 0; r < range_count; ++r) {
    const int cells = 1 + dice.below(12);
    const bool scattered = dice.chance(50);
    const int x0 = dice.chance(30) ? 255 - dice.below(4) : dice.below(250);
    const int y0 = dice.chance(30) ? 255 - dice.below(4) : dice.below(250);
    std::vector<std::pair<int, int>> placed;
    for (int i = 0; i < cells; ++i) {
      const int x = scattered ? dice.below(256) : std::min(255, x0 + i % 4);
      const int y = scattered ? y0 + dice.below(256 - y0) : std::min(255, y0 + i / 4);
      placed.emplace_back(x, y);
    }
    int first = 255;
    int last = 0;
    for (const auto& [x, y] : placed) {
      first = std::min(first, y);
      last = std::max(last, y);
    }
    const int range = files.ranges.add(static_cast<uint8_t>(first), static_cast<uint8_t>(last));
    for (const auto& [x, y] : placed) {
      files.ranges.set(range, x, y);
      // Group 1 codes, now and then terrain, and the group 2 code on the
      // first cell of every range after the first.
      uint8_t code = static_cast<uint8_t>(40 + dice.below(2));
      if (dice.chance(15)) code = 3;
      files.map.set(x, y, code);
    }
    if (r > 0) files.map.set(placed.front().first, placed.front().second, 50);
  }
  std::vector<MapPoint> points;
  for (int i = 0; i < range_count + 1; ++i) points.push_back(map_point(1000, 2000));
  files.theatre = theatre_file(points);
  return files;
}

}  // namespace mg
