#include "free/free_index.h"

#include <bitset>

namespace mg {

FreeMissionIndex build_free_mission_index(const WorldMap& map, const SiteTable& sites,
                                          const RangeSet& ranges) {
  FreeMissionIndex index;
  index.cell_redraw = CellRedraw(ranges.count);
  index.range_cells.reserve(static_cast<size_t>(ranges.count));
  for (int16_t r = 0; r < ranges.count; ++r) index.range_cells.push_back(range_cells(r, ranges));
  for (int cell = 0; cell < kMapCells; ++cell) {
    const int8_t code = map.value(static_cast<uint16_t>(cell));
    if (code >= 0 && ranges.cell_range[cell] >= 0) {
      index.counting_cells[code].push_back(static_cast<uint16_t>(cell));
    }
  }
  for (int16_t code = kFirstTileCode; code < 128; ++code) {
    index.sites_of_code[code] = find_sites_by_stmp(code, sites);
  }
  return index;
}

namespace {

using CodeSet = std::bitset<128>;

// The tile codes (32 to 127) that stand on some cell of the range.
CodeSet codes_in_range(const FreeMissionIndex& index, int16_t r, const WorldMap& map,
                       const RangeSet& ranges) {
  CodeSet codes;
  const RangeRows& rows = ranges.rows[r];
  for (int cell = rows.first * kMapSide; cell < (rows.last + 1) * kMapSide; ++cell) {
    const int8_t code = map.value(static_cast<uint16_t>(cell));
    if (code >= kFirstTileCode && index.range_cells[r].test(static_cast<uint16_t>(cell))) {
      codes.set(code);
    }
  }
  return codes;
}

// Sites other than s of s's group whose tile codes stand in the range.
int group_mates_in_range(int s, const CodeSet& codes, const SiteTable& sites) {
  int mates = 0;
  for (int j = 0; j < sites.count; ++j) {
    const Site& site = sites.sites[j];
    if (j != s && site.group == sites.sites[s].group && site.stmp < 128 && codes.test(site.stmp)) {
      ++mates;
    }
  }
  return mates;
}

// Bit r is set when some counting cell of the code has r as its first range.
uint32_t first_ranges_of_code(const FreeMissionIndex& index, uint8_t code, const RangeSet& ranges) {
  uint32_t first_ranges = 0;
  for (uint16_t cell : index.counting_cells[code]) first_ranges |= 1u << ranges.cell_range[cell];
  return first_ranges;
}

}  // namespace

// Range by range, so that on a world that can complete usually only the first
// range's codes are ever gathered.
bool free_mission_can_complete(const FreeMissionIndex& index, const WorldMap& map,
                               const SiteTable& sites, const RangeSet& ranges) {
  std::array<uint32_t, 128> first_ranges{};
  for (int code = 0; code < 128; ++code) {
    first_ranges[code] = first_ranges_of_code(index, static_cast<uint8_t>(code), ranges);
  }
  for (int16_t r = 0; r < ranges.count; ++r) {
    CodeSet codes;
    bool gathered = false;
    for (int s = 0; s < sites.count; ++s) {
      const uint8_t stmp = sites.sites[s].stmp;
      if (stmp >= 128 || (first_ranges[stmp] & (1u << r)) == 0) continue;
      if (!gathered) {
        codes = codes_in_range(index, r, map, ranges);
        gathered = true;
      }
      if (group_mates_in_range(s, codes, sites) >= 2) return true;
    }
  }
  return false;
}

}  // namespace mg
