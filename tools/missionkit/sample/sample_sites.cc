#include <algorithm>
#include <cstdio>
#include <cstring>

#include "missionkit/sample/sample_world.h"

namespace mg {

namespace kit {

namespace {

struct Category {
  const char* name;
  uint8_t group;
  bool objective;  // every site of the category is an objective candidate
  int16_t aux_word;
};

// Categories 0 to 10, one campaign list each. Groups pair them up, so a
// mission's three targets are of one or two kinds.
constexpr Category kCategories[11] = {
    {"Command post", 1, true, 0},   {"Airfield", 2, false, 0},   {"SAM site", 3, false, 1},
    {"Radar station", 4, false, 1}, {"Fuel depot", 5, false, 0}, {"Ammunition dump", 6, false, 0},
    {"Bridge", 1, false, 0},        {"Power plant", 2, true, 0}, {"Factory", 3, true, 0},
    {"Rail yard", 4, false, 0},     {"Barracks", 5, false, 0},
};

// Six sites per category on five tile codes: the last two share one code,
// as two installations that always stand together.
constexpr int kSitesPerCategory = 6;
constexpr int kCodesPerCategory = 5;
constexpr int kMinPairsPerRange = 60;
constexpr int kClustersOutsideRanges = 8;

uint8_t code_of(int category, int j) {
  return static_cast<uint8_t>(kFirstTileCode + kCodesPerCategory * category +
                              std::min(j, kCodesPerCategory - 1));
}

// Bit 15 marks a candidate; the category is the highest of the low bits, so
// a lower bit beside it changes nothing.
uint16_t kind_bits_of(int category, int j) {
  uint16_t bits =
      category == 0 ? static_cast<uint16_t>(j % 2) : static_cast<uint16_t>(1u << category);
  if (category > 0 && j % 2 == 1) bits |= static_cast<uint16_t>(1u << (category - 1));
  if (kCategories[category].objective || j == 0) bits |= 0x8000;
  return bits;
}

void name_site(Site& site, int category, int j) {
  char name[sizeof site.tail];
  if (j < kCodesPerCategory - 1) {
    std::snprintf(name, sizeof name, "%s %d", kCategories[category].name, j + 1);
  } else {
    std::snprintf(name, sizeof name, "%s %d %s", kCategories[category].name, kCodesPerCategory,
                  j == kCodesPerCategory - 1 ? "north" : "south");
  }
  std::memcpy(site.tail, name, std::strlen(name));
}

Site make_site(Random& rng, int category, int j) {
  Site site{};
  site.stmp = code_of(category, j);
  site.group = kCategories[category].group;
  site.kind_bits = kind_bits_of(category, j);
  const int elements = 2 + (category + j) % 4;
  for (int k = 0; k < elements; ++k) {
    site.elements[k].element_id = static_cast<int16_t>(100 * (category + 1) + k + 1);
  }
  site.aux_word = kCategories[category].aux_word;
  site.offset_x = static_cast<int16_t>(512 + rng.draw() % 3072);
  site.offset_y = static_cast<int16_t>(512 + rng.draw() % 3072);
  name_site(site, category, j);
  return site;
}

bool is_buildable(uint8_t terrain) {
  return terrain == kGrassland || terrain == kDesert || terrain == kCoast || terrain == kHills;
}

class ClusterPlacer {
 public:
  ClusterPlacer(Random& rng, SampleWorld& sample) : rng_(rng), sample_(sample) {
    const size_t bases = sample.ranges.size();
    for (size_t i = sample.map_points.size() - bases; i < sample.map_points.size(); ++i) {
      const MapPoint& point = sample.map_points[i];
      reserved_.set(cell_number(point.x / 128, point.y / 128));
    }
  }

  // Puts 2 to 4 neighbouring cells of the code on free land of the region
  // (cells whose first range is region, -1 for outside every range).
  void place(uint8_t code, int region) {
    for (int attempt = 0; attempt < 4000; ++attempt) {
      const int x = rng_.draw() & 0xFF, y = rng_.draw() & 0xFF;
      if (!is_free(x, y, region) || crowded(x, y)) continue;
      grow(code, region, x, y);
      return;
    }
  }

 private:
  bool is_free(int x, int y, int region) const {
    if (x < 0 || y < 0 || x >= kMapSide || y >= kMapSide || x > 224) return false;
    const uint16_t cell = cell_number(x, y);
    return sample_.first_range[cell] == region && is_buildable(sample_.map[cell]) &&
           !reserved_.test(cell);
  }

  // Clusters keep a cell of open ground between them.
  bool crowded(int x, int y) const {
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= kMapSide || ny >= kMapSide) continue;
        if (sample_.map[cell_number(nx, ny)] >= kFirstTileCode) return true;
      }
    }
    return false;
  }

  void grow(uint8_t code, int region, int x, int y) {
    static const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<uint16_t> cells = {cell_number(x, y)};
    sample_.map[cells[0]] = code;
    const size_t size = 2 + rng_.draw() % 3;
    for (int attempt = 0; attempt < 40 && cells.size() < size; ++attempt) {
      const uint16_t from = cells[rng_.draw() % cells.size()];
      const int* step = kSteps[rng_.draw() % 4];
      const int nx = (from & 0xFF) + step[0], ny = (from >> 8) + step[1];
      if (!is_free(nx, ny, region) || sample_.map[cell_number(nx, ny)] >= kFirstTileCode) continue;
      cells.push_back(cell_number(nx, ny));
      sample_.map[cells.back()] = code;
    }
  }

  Random& rng_;
  SampleWorld& sample_;
  std::bitset<kMapCells> reserved_;
};

// (cell, site) pairs of the cells whose first range is r: what a campaign on
// range r lists.
int pairs_in_range(const SampleWorld& sample, int r) {
  int pairs = 0;
  for (int cell = 0; cell < kMapCells; ++cell) {
    if (sample.first_range[cell] != r || sample.map[cell] < kFirstTileCode) continue;
    for (const Site& site : sample.sites) pairs += site.stmp == sample.map[cell] ? 1 : 0;
  }
  return pairs;
}

// A tile code of any category. Two draws in one call's arguments would come
// in the compiler's order: the code's number within its category is drawn
// first, as the sample worlds have always been made.
uint8_t any_code(Random& rng) {
  const int number = rng.draw() % kCodesPerCategory;
  return code_of(rng.draw() % 11, number);
}

}  // namespace

const char* sample_category_name(int category) {
  return kCategories[category].name;
}

// Every category in every range, two or three clusters each, cycling through
// the category's codes so each site stands somewhere; a few clusters lie
// outside every range, where no mission finds them.
void make_sites(Random& rng, SampleWorld& sample) {
  for (int category = 0; category < 11; ++category) {
    for (int j = 0; j < kSitesPerCategory; ++j) sample.sites.push_back(make_site(rng, category, j));
  }
  std::stable_sort(sample.sites.begin(), sample.sites.end(),
                   [](const Site& a, const Site& b) { return a.stmp < b.stmp; });
  ClusterPlacer placer(rng, sample);
  const int ranges = static_cast<int>(sample.ranges.size());
  for (int r = 0; r < ranges; ++r) {
    for (int category = 0; category < 11; ++category) {
      const int clusters = 2 + rng.draw() % 2;
      for (int k = 0; k < clusters; ++k) {
        placer.place(code_of(category, (3 * r + k + category) % kCodesPerCategory), r);
      }
    }
    while (pairs_in_range(sample, r) < kMinPairsPerRange) placer.place(any_code(rng), r);
  }
  for (int k = 0; k < kClustersOutsideRanges; ++k) {
    placer.place(any_code(rng), -1);
  }
}

// Six recorded strike packages, each of two to five target cells of one range.
void make_real_missions(Random& rng, SampleWorld& sample) {
  const int ranges = static_cast<int>(sample.ranges.size());
  std::vector<std::vector<uint16_t>> coded_cells(ranges);
  for (int cell = 0; cell < kMapCells; ++cell) {
    const int r = sample.first_range[cell];
    if (r >= 0 && sample.map[cell] >= kFirstTileCode)
      coded_cells[r].push_back(static_cast<uint16_t>(cell));
  }
  for (int g = 0; g < 6; ++g) {
    const int r = g % ranges;
    std::vector<uint16_t> pool = coded_cells[r];
    std::vector<MissionRecord> group;
    const size_t size = 2 + g % 4;
    while (group.size() < size && !pool.empty()) {
      const size_t pick = rng.draw() % pool.size();
      group.push_back({static_cast<int16_t>(r + 1), static_cast<int16_t>(pool[pick] & 0xFF),
                       static_cast<int16_t>(pool[pick] >> 8)});
      pool.erase(pool.begin() + static_cast<long>(pick));
    }
    sample.real_mission_groups.push_back(group);
  }
}

}  // namespace kit

}  // namespace mg
