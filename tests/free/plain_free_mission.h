// The free mission the plain way: every primary draw scans the whole map
// twice, testing ranges through the masks, and every nearby attempt tests its
// cell through the masks and looks its tile code up with the stepping search.
// Slow; it is the reference that the indexed free mission must match draw for
// draw and byte for byte.
#pragma once

#include <cstdint>

#include "base/file_store.h"
#include "base/random.h"
#include "free/free_mission.h"
#include "model/range_set.h"
#include "model/site_table.h"
#include "model/theatre.h"
#include "model/world_map.h"

namespace mg {

bool plain_cell_in_range(int16_t r, int x, int y, const RangeSet& ranges);
int16_t plain_range_of_cell(int x, int y, const RangeSet& ranges);

PrimaryDraw plain_pick_random_primary(const WorldMap& map, const RangeSet& ranges, Random& rng,
                                      SiteTable& sites, Theatre& theatre);
// The secondary placed, or kNoSite.
int16_t plain_pick_nearby_secondary(int16_t range, int16_t primary, const WorldMap& map,
                                    const RangeSet& ranges, Random& rng, SiteTable& sites,
                                    Theatre& theatre);
bool plain_pick_nearby_tertiary(int16_t range, int16_t primary, int16_t secondary,
                                const WorldMap& map, const RangeSet& ranges, Random& rng,
                                SiteTable& sites, Theatre& theatre);

// The loop, given up after max_passes passes: returns whether a pass completed.
bool plain_make_free_mission(int max_passes, const WorldMap& map, const RangeSet& ranges,
                             Random& rng, SiteTable& sites, Theatre& theatre, OutputFile& run_log);

}  // namespace mg
