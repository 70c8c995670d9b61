// What a free mission looks up again and again, indexed once from the loaded
// world: the counting cells of each tile code in row-major order, a view of
// each range's cells, the site run of each tile code, and whether a mission
// can complete. It reads only what no run writes (the map, the ranges, the
// sites' codes and groups), so the runs of one world may share one.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "free/cell_redraw.h"
#include "free/nearby_landings.h"
#include "free/range_cells.h"
#include "model/range_set.h"
#include "model/site_table.h"
#include "model/units.h"
#include "model/world_map.h"
#include "world/site_file.h"

namespace mg {

enum class IndexUse {
  kOneRun,    // cells gathered as the run draws them
  kFewRuns,   // every code gathered at once, so that the index no longer
              // changes and runs on many threads may read it together
  kManyRuns,  // as kFewRuns, with the nearby landings of the ranges walked
};

// The ranges whose nearby landings an index for many runs walks.
using WalkedRanges = std::bitset<kMaxRanges>;

struct FreeMissionIndex {
  // Cells whose map value equals the code and that lie in some range, in
  // row-major order; codes 128 to 255 never match a signed map value.
  // Gathered code by code as the passes draw them, and for every code at
  // once when a run draws many or the index is to be shared.
  std::span<const uint16_t> counting_cells(uint8_t code) const;

  std::vector<RangeCells> range_cells;     // one per range
  std::array<SiteRun, 128> sites_of_code;  // as find_sites_by_stmp gives them
  bool can_complete = false;               // free_mission_can_complete
  // By range, for many runs only: the nearby landings of the ranges walked,
  // or null.
  std::vector<std::shared_ptr<const NearbyLandings>> nearby_landings;
  // By range, their landings where the range is too large for a run's own
  // landing table, for the cells drawn without them; or null.
  std::vector<const PlaceBits*> shared_landings;

  // The world indexed; it must outlive the index, unchanged.
  const WorldMap* map = nullptr;
  const RangeSet* ranges = nullptr;

 private:
  friend FreeMissionIndex build_free_mission_index(const WorldMap&, const SiteTable&,
                                                   const RangeSet&, IndexUse, unsigned,
                                                   WalkedRanges);

  void gather_code(uint8_t code) const;
  void gather_every_code() const;

  mutable std::array<std::vector<uint16_t>, 128> cells_of_code_;
  mutable std::array<bool, 128> gathered_{};
  mutable int codes_gathered_ = 0;
  mutable bool every_code_gathered_ = false;
};

// The nearby landings of many runs are walked on this many threads, 0 for
// one per processor.
FreeMissionIndex build_free_mission_index(const WorldMap& map, const SiteTable& sites,
                                          const RangeSet& ranges, IndexUse use = IndexUse::kOneRun,
                                          unsigned threads = 0,
                                          WalkedRanges walked = WalkedRanges().set());

// Whether some pass can complete: some site has a counting cell whose first
// range holds the tile codes of at least two further sites of its group.
// On such a world every pass has a positive chance to complete; on any other
// the loop would never end.
bool free_mission_can_complete(const WorldMap& map, const SiteTable& sites, const RangeSet& ranges);

}  // namespace mg
