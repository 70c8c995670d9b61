// The attempts of a nearby search, known in advance. An attempt draws a cell
// of the range as pairs until one lands, and that pair, with the cell's tile
// code, decides whether the attempt draws a candidate: whether the cell is
// terrain, whether its code has sites, whether they are of the primary's
// group. All of it depends only on the place in the cycle of the low 24
// bits of the state where the pair starts. So for one range the landings
// are kept by place, with the places of those that fail for their terrain
// or for a code without sites, and by group the places of those that land
// on a cell of the group; a search then jumps to its next attempt that draws
// a candidate, or to the attempt where it gives up, and counts the attempts
// it skipped, as if each pair had been drawn.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "free/place_bits.h"
#include "free/range_cells.h"
#include "model/range_set.h"
#include "model/site_table.h"
#include "model/world_map.h"
#include "world/site_file.h"

namespace mg {

// The attempts from one place up to the next that draws a candidate, or up
// to the last one a search has left.
struct LandingSkip {
  uint64_t draws = 0;      // to the pair that draws the candidate, or past the last attempt
  uint32_t attempts = 0;   // failed attempts skipped
  bool candidate = false;  // a pair on a cell of the group comes before the attempts run out
  // Of the attempts skipped, those on terrain and on a code without sites;
  // counted only when asked.
  uint32_t on_terrain = 0;
  uint32_t without_sites = 0;
};

class NearbyLandings {
 public:
  struct Walk;  // one range's, in nearby_landings.cc

  // A range's lists hold the landings of its groups' cells up to this many,
  // 16 MiB, the groups of fewest cells listed first; the searches of a group
  // left out draw their cells through the range's landings.
  static constexpr uint64_t kMostListed = uint64_t{1} << 22;
  // The cycle is walked in this many parts, side by side, each for every
  // range walked.
  static constexpr uint32_t kParts = 48;
  // A cell's landings number about this many.
  static constexpr uint64_t kLandingsPerCell = PlaceBits::kCycle / kMapCells;

  // By range, the landings of the ranges walked, walked side by side on this
  // many threads (0 for one per processor); null for a range not walked, one
  // whose landings could not be had, or one where pairs of one parity never
  // land.
  static std::vector<std::shared_ptr<const NearbyLandings>> for_ranges(
      const std::vector<RangeCells>& ranges, const WorldMap& map,
      const std::array<SiteRun, 128>& sites_of_code, const SiteTable& sites,
      std::bitset<kMaxRanges> walked = std::bitset<kMaxRanges>().set(), unsigned threads = 0);

  const PlaceBits& landings() const { return landings_; }
  // Whether the searches of this group may skip their attempts.
  bool lists(uint8_t group) const { return listed_.test(group); }

  // From the state at this place, with this many attempts left (at least
  // one), for a listed group.
  LandingSkip skip(uint8_t group, uint32_t place, uint32_t attempts_left, bool count_kinds) const;

 private:
  NearbyLandings() = default;

  PlaceBits landings_;
  PlaceBits on_terrain_;
  PlaceBits without_sites_;
  // By group and parity, the places of the landings on a cell of the group.
  std::array<std::array<std::vector<uint32_t>, 2>, 256> of_group_;
  std::bitset<256> listed_;
};

}  // namespace mg
