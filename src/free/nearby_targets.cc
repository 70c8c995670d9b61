#include "free/nearby_targets.h"

#include "driver/placement.h"
#include "driver/world_store.h"

namespace {

// Draws column then row until the cell lies in the range. The range holds
// the primary's cell, so the redrawing ends.
uint16_t draw_cell_in_range(const FreeMissionIndex& index, int16_t range) {
  for (;;) {
    const int x = world.rng.draw() & 0xFF;
    const int y = world.rng.draw() & 0xFF;
    const uint16_t cell = cell_number(x, y);
    if (index.range_cells[range].test(cell)) return cell;
  }
}

// One attempt: the site drawn on a random cell of the range among the sites
// of the primary's group there, or kNoSite. The candidate draw is made even
// when the candidate is then rejected.
int16_t draw_candidate(const FreeMissionIndex& index, int16_t range, int16_t primary,
                       uint16_t& cell) {
  cell = draw_cell_in_range(index, range);
  const int8_t tile = map_value(world.world_map[cell]);
  if (tile < kFirstTileCode) return kNoSite;
  const SiteRun& run = index.sites_of_code[tile];
  const uint8_t group = world.site_table[primary].group;
  int16_t count = 0;
  for (int i = run.first; i < run.first + run.count; ++i) {
    if (world.site_table[i].group == group) ++count;
  }
  if (count == 0) return kNoSite;
  int16_t t = static_cast<int16_t>(world.rng.draw() % count + 1);
  for (int i = run.first;; ++i) {
    if (world.site_table[i].group == group && --t == 0) return static_cast<int16_t>(i);
  }
}

// The shared search: slot 1 for the secondary, slot 2 for the tertiary.
int16_t search_nearby(const FreeMissionIndex& index, int slot, int16_t range, int16_t primary,
                      int16_t excluded) {
  for (int attempts = 0; attempts <= NEARBY_ATTEMPT_LIMIT; ++attempts) {
    uint16_t cell = 0;
    const int16_t candidate = draw_candidate(index, range, primary, cell);
    if (candidate == kNoSite || candidate == primary || candidate == excluded) continue;
    place_target(slot, candidate, cell & 0xFF, cell >> 8);
    return candidate;
  }
  return kNoSite;
}

}  // namespace

int16_t pick_nearby_secondary(const FreeMissionIndex& index, int16_t range, int16_t primary,
                              int16_t& secondary) {
  const int16_t chosen = search_nearby(index, 1, range, primary, kNoSite);
  if (chosen == kNoSite) return 0;
  secondary = chosen;
  return 1;
}

int16_t pick_nearby_tertiary(const FreeMissionIndex& index, int16_t range, int16_t primary,
                             int16_t secondary) {
  return search_nearby(index, 2, range, primary, secondary) == kNoSite ? 0 : 1;
}
