#include "free/free_index.h"

#include "world/ranges.h"
#include "world/sites.h"

FreeMissionIndex build_free_mission_index() {
  FreeMissionIndex index;
  index.range_cells.resize(static_cast<size_t>(world.range_count));
  for (int y = 0; y < kMapSide; ++y) {
    for (int x = 0; x < kMapSide; ++x) {
      const uint16_t cell = cell_number(x, y);
      for (int16_t r = 0; r < world.range_count; ++r) {
        if (cell_in_range(r, static_cast<int16_t>(x), static_cast<int16_t>(y))) {
          index.range_cells[r].set(cell);
        }
      }
      const int8_t code = map_value(world.world_map[cell]);
      if (code >= 0 && world.cell_range[cell] >= 0) index.counting_cells[code].push_back(cell);
    }
  }
  for (int16_t code = kFirstTileCode; code < 128; ++code) {
    SiteRun& run = index.sites_of_code[code];
    run.count = find_sites_by_stmp(code, run.first);
  }
  return index;
}

namespace {

using CodeSet = std::bitset<128>;

// The tile codes (32 to 127) that stand on some cell of each range.
std::vector<CodeSet> codes_in_ranges(const FreeMissionIndex& index) {
  std::vector<CodeSet> codes(index.range_cells.size());
  for (size_t r = 0; r < codes.size(); ++r) {
    for (int cell = 0; cell < kMapCells; ++cell) {
      const int8_t code = map_value(world.world_map[cell]);
      if (code >= kFirstTileCode && index.range_cells[r].test(cell)) codes[r].set(code);
    }
  }
  return codes;
}

// Sites other than s of s's group whose tile codes stand in the range.
int group_mates_in_range(int s, const CodeSet& codes) {
  int mates = 0;
  for (int j = 0; j < world.site_count; ++j) {
    const Site& site = world.site_table[j];
    if (j != s && site.group == world.site_table[s].group && site.stmp < 128 &&
        codes.test(site.stmp)) {
      ++mates;
    }
  }
  return mates;
}

}  // namespace

bool free_mission_can_complete(const FreeMissionIndex& index) {
  const std::vector<CodeSet> codes = codes_in_ranges(index);
  for (int s = 0; s < world.site_count; ++s) {
    const uint8_t stmp = world.site_table[s].stmp;
    if (stmp >= 128) continue;
    uint32_t first_ranges = 0;
    for (uint16_t cell : index.counting_cells[stmp]) first_ranges |= 1u << world.cell_range[cell];
    for (int r = 0; r < world.range_count; ++r) {
      if ((first_ranges & (1u << r)) != 0 && group_mates_in_range(s, codes[r]) >= 2) return true;
    }
  }
  return false;
}
