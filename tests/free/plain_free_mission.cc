#include "free/plain_free_mission.h"

#include "driver/placement.h"
#include "driver/world_store.h"
#include "free/nearby_targets.h"
#include "output/run_report.h"
#include "world/sites.h"

int16_t plain_cell_in_range(int16_t r, int x, int y) {
  const RangeRows& rows = world.range_rows[r];
  if (y < rows.first || y > rows.last) return 0;
  int row = 0;
  for (int i = 0; i < r; ++i) row += world.range_row_counts[i];
  row += y - rows.first;
  return (world.range_bits[row * 32 + x / 8] & (0x80 >> (x % 8))) != 0 ? 1 : 0;
}

int16_t plain_range_of_cell(int x, int y) {
  for (int16_t r = 0; r < world.range_count; ++r) {
    if (plain_cell_in_range(r, x, y)) return r;
  }
  return -1;
}

namespace {

bool counts_for(const Site& site, int x, int y) {
  return map_value(world.world_map[y * 256 + x]) == site.stmp && plain_range_of_cell(x, y) != -1;
}

int16_t plain_search(int slot, int16_t range, int16_t primary, int16_t excluded) {
  const uint8_t group = world.site_table[primary].group;
  int16_t attempts = 0;
  for (;;) {
    if (attempts > NEARBY_ATTEMPT_LIMIT) return kNoSite;
    ++attempts;
    int x = 0;
    int y = 0;
    do {
      x = world.rng.draw() & 0xFF;
      y = world.rng.draw() & 0xFF;
    } while (!plain_cell_in_range(range, x, y));
    const int16_t tile = map_value(world.world_map[y * 256 + x]);
    if (tile < 32) continue;
    int16_t first = 0;
    const int16_t n = find_sites_by_stmp(tile, first);
    if (n == 0) continue;
    int16_t count = 0;
    for (int i = first; i < first + n; ++i) count += world.site_table[i].group == group;
    if (count == 0) continue;
    int16_t t = static_cast<int16_t>(world.rng.draw() % count + 1);
    int16_t candidate = first;
    for (;; ++candidate) {
      if (world.site_table[candidate].group == group && --t == 0) break;
    }
    if (candidate == primary || candidate == excluded) continue;
    place_target(slot, candidate, x, y);
    return candidate;
  }
}

}  // namespace

int16_t plain_pick_random_primary(int16_t& primary) {
  const int16_t s = static_cast<int16_t>(world.rng.draw() % world.site_count);
  primary = s;
  const Site& site = world.site_table[s];
  int16_t count = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) count += counts_for(site, x, y);
  }
  if (count == 0) return -1;
  int16_t t = static_cast<int16_t>(world.rng.draw() % count + 1);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      if (!counts_for(site, x, y) || --t != 0) continue;
      set_site_cell(s, x, y);
      const int16_t range = plain_range_of_cell(x, y);
      record_target(0, s, x, y);
      return range;
    }
  }
  return -1;  // not reached: the t-th counting cell exists
}

int16_t plain_pick_nearby_secondary(int16_t range, int16_t primary, int16_t& secondary) {
  const int16_t chosen = plain_search(1, range, primary, kNoSite);
  if (chosen == kNoSite) return 0;
  secondary = chosen;
  return 1;
}

int16_t plain_pick_nearby_tertiary(int16_t range, int16_t primary, int16_t secondary) {
  return plain_search(2, range, primary, secondary) == kNoSite ? 0 : 1;
}

bool plain_make_free_mission(BinaryFile& run_log, int max_passes) {
  int16_t last_secondary = kNoSite;
  for (int pass = 0; pass < max_passes; ++pass) {
    int16_t primary = 0;
    const int16_t range = plain_pick_random_primary(primary);
    if (range == -1) {
      log_failed_primary(run_log, primary);
      continue;
    }
    const int16_t secondary_found = plain_pick_nearby_secondary(range, primary, last_secondary);
    const int16_t tertiary_found = plain_pick_nearby_tertiary(range, primary, last_secondary);
    if (secondary_found && tertiary_found) {
      assign_home_base(range);
      return true;
    }
  }
  return false;
}
