#include "free/free_index.h"

#include <array>
#include <bit>
#include <bitset>
#include <cstring>

namespace mg {

namespace {

// Past this many codes one pass over the map gathers the rest.
constexpr int kCodesGatheredAlone = 8;

uint64_t load_word(const void* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace

std::span<const uint16_t> FreeMissionIndex::counting_cells(uint8_t code) const {
  if (!every_code_gathered_ && !gathered_[code]) {
    if (++codes_gathered_ > kCodesGatheredAlone) {
      gather_every_code();
    } else {
      gather_code(code);
    }
  }
  return cells_of_code_[code];
}

// Eight cells at a time: a byte of the map that equals the code, and a cell
// whose first range is not -1 (its sign bit clear).
void FreeMissionIndex::gather_code(uint8_t code) const {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  constexpr uint64_t kHigh = 0x8080808080808080;
  const uint64_t pattern = 0x0101010101010101 * code;
  std::vector<uint16_t>& cells = cells_of_code_[code];
  for (int cell = 0; cell < kMapCells; cell += 8) {
    const uint64_t differ = load_word(&map->cells[cell]) ^ pattern;
    const uint64_t nonzero = ((differ & kLow7) + kLow7) | differ;  // high bit of each byte
    uint64_t hits = ~(nonzero | load_word(&ranges->cell_range[cell])) & kHigh;
    for (; hits != 0; hits &= hits - 1) {
      cells.push_back(static_cast<uint16_t>(cell + std::countr_zero(hits) / 8));
    }
  }
  gathered_[code] = true;
}

// Counted first, so that each list is allocated once.
void FreeMissionIndex::gather_every_code() const {
  std::array<uint32_t, 256> counts{};
  for (int cell = 0; cell < kMapCells; ++cell) {
    counts[map->cells[cell]] += ranges->cell_range[cell] >= 0;
  }
  for (int code = 0; code < 128; ++code) {
    if (!gathered_[code]) cells_of_code_[code].reserve(counts[code]);
  }
  for (int cell = 0; cell < kMapCells; ++cell) {
    const uint8_t code = map->cells[cell];
    if (code < 128 && !gathered_[code] && ranges->cell_range[cell] >= 0) {
      cells_of_code_[code].push_back(static_cast<uint16_t>(cell));
    }
  }
  every_code_gathered_ = true;
}

FreeMissionIndex build_free_mission_index(const WorldMap& map, const SiteTable& sites,
                                          const RangeSet& ranges, IndexUse use, unsigned threads,
                                          WalkedRanges walked) {
  FreeMissionIndex index;
  index.range_cells.reserve(static_cast<size_t>(ranges.count));
  for (int16_t r = 0; r < ranges.count; ++r) index.range_cells.push_back(range_cells(r, ranges));
  index.map = &map;
  index.ranges = &ranges;
  for (int16_t code = kFirstTileCode; code < 128; ++code) {
    index.sites_of_code[code] = find_sites_by_stmp(code, sites);
  }
  index.can_complete = free_mission_can_complete(map, sites, ranges);
  if (use != IndexUse::kOneRun) index.gather_every_code();
  if (use == IndexUse::kManyRuns) {
    index.nearby_landings = NearbyLandings::for_ranges(index.range_cells, map, index.sites_of_code,
                                                       sites, walked, threads);
    for (const std::shared_ptr<const NearbyLandings>& landings : index.nearby_landings) {
      const bool too_large_for_table =
          landings != nullptr &&
          landings->landings().total(0) + landings->landings().total(1) >
              uint64_t{CellRedraw::kMaxTableCells} * NearbyLandings::kLandingsPerCell;
      index.shared_landings.push_back(too_large_for_table ? &landings->landings() : nullptr);
    }
  }
  return index;
}

namespace {

using CodeSet = std::bitset<128>;

struct RangeCodes {
  CodeSet first;  // codes 0 to 127 of the cells whose first range it is
  CodeSet tiles;  // tile codes 32 to 127 of all its cells
};

// One pass over the cells of range r, eight at a time where the mask holds
// all eight.
RangeCodes codes_of_range(int16_t r, const WorldMap& map, const RangeSet& ranges) {
  std::array<uint8_t, 256> first{};
  std::array<uint8_t, 256> tiles{};
  const RangeRows& rows = ranges.rows[r];
  const uint8_t* mask = &ranges.bits[static_cast<size_t>(ranges.first_mask[r]) * kMaskBytes];
  for (int y = rows.first; y <= rows.last; ++y, mask += kMaskBytes) {
    for (int byte = 0; byte < kMaskBytes; ++byte) {
      if (mask[byte] == 0) continue;
      const size_t cell = static_cast<size_t>(y) * kMapSide + static_cast<size_t>(byte) * 8;
      for (int k = 0; k < 8; ++k) {
        if (mask[byte] != 0xFF && (mask[byte] & (0x80 >> k)) == 0) continue;
        const uint8_t code = map.cells[cell + k];
        tiles[code] = 1;
        first[code] |= ranges.cell_range[cell + k] == r;
      }
    }
  }
  RangeCodes codes;
  for (int code = 0; code < 128; ++code) {
    if (first[code]) codes.first.set(static_cast<size_t>(code));
    if (tiles[code] && code >= kFirstTileCode) codes.tiles.set(static_cast<size_t>(code));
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

}  // namespace

// Range by range, so that on a world that can complete usually only the first
// range's cells are ever visited.
bool free_mission_can_complete(const WorldMap& map, const SiteTable& sites,
                               const RangeSet& ranges) {
  for (int16_t r = 0; r < ranges.count; ++r) {
    const RangeCodes codes = codes_of_range(r, map, ranges);
    for (int s = 0; s < sites.count; ++s) {
      const uint8_t stmp = sites.sites[s].stmp;
      if (stmp < 128 && codes.first.test(stmp) &&
          group_mates_in_range(s, codes.tiles, sites) >= 2) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace mg
