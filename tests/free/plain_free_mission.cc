/*
 * Builds a free mission by brute force, keeping no index between calls. A pass draws a primary
 * target by scanning the whole map, then looks for a secondary and a tertiary by drawing random
 * cells until one falls in the primary's range and carries a site of the primary's group. The
 * passes share the random source, the site table and the theatre, so what a failed pass drew and
 * placed carries into the next. A home base is assigned only after a pass that found all three
 * targets.
 */
#include "free/plain_free_mission.h"

#include "free/nearby_targets.h"
#include "model/placement.h"
#include "output/run_report.h"
#include "world/site_file.h"

namespace mg {

// The masks of all ranges lie end to end, 32 bytes a row, with the leftmost column in the high
// bit. If range 0 has 3 rows and range 1 starts at row 10, cell (10, 12) of range 1 is in row 3 +
// 2 = 5, byte 5 * 32 + 1 = 161, bit 0x20.
bool plain_cell_in_range(int16_t r, int x, int y, const RangeSet& ranges) {
  const RangeRows& rows = ranges.rows[r];
  if (y < rows.first || y > rows.last) return false;
  int row = 0;
  for (int i = 0; i < r; ++i) row += ranges.row_counts[i];
  row += y - rows.first;
  return (ranges.bits[static_cast<size_t>(row * 32 + x / 8)] & (0x80 >> (x % 8))) != 0;
}

// Where ranges overlap, the lowest-numbered one owns the cell.
int16_t plain_range_of_cell(int x, int y, const RangeSet& ranges) {
  for (int16_t r = 0; r < ranges.count; ++r) {
    if (plain_cell_in_range(r, x, y, ranges)) return r;
  }
  return -1;
}

namespace {

bool counts_for(const Site& site, int x, int y, const WorldMap& map, const RangeSet& ranges) {
  return map_value(map.cells[static_cast<size_t>(y * 256 + x)]) == site.stmp &&
         plain_range_of_cell(x, y, ranges) != -1;
}

int16_t plain_search(int slot, int16_t range, int16_t primary, int16_t excluded,
                     const WorldMap& map, const RangeSet& ranges, Random& rng, SiteTable& sites,
                     Theatre& theatre) {
  const uint8_t group = sites[primary].group;
  int16_t attempts = 0;
  for (;;) {
    // Tested before the increment, so a search makes one attempt more than the limit.
    if (attempts > kNearbyAttemptLimit) return kNoSite;
    ++attempts;
    int x = 0;
    int y = 0;
    // Redraws outside the range cost draws but no attempt. The range must hold at least one cell
    // or this never ends; a primary's range holds the primary's own cell.
    do {
      x = rng.draw() & 0xFF;
      y = rng.draw() & 0xFF;
    } while (!plain_cell_in_range(range, x, y, ranges));
    const int16_t tile = map_value(map.cells[static_cast<size_t>(y * 256 + x)]);
    if (tile < 32) continue;
    const SiteRun run = find_sites_by_stmp(tile, sites);
    if (run.count == 0) continue;
    int16_t count = 0;
    for (int i = run.first; i < run.first + run.count; ++i) count += sites.sites[i].group == group;
    if (count == 0) continue;
    // t counts down over the group's sites only: with groups 1, 2, 1, 1 and group 1 wanted, a draw
    // of 7 gives 7 % 3 + 1 = 2, the third site of the run.
    int16_t t = static_cast<int16_t>(rng.draw() % count + 1);
    int16_t candidate = run.first;
    for (;; ++candidate) {
      if (sites[candidate].group == group && --t == 0) break;
    }
    // A rejected site has already cost its draw, and the search starts over with a new cell.
    if (candidate == primary || candidate == excluded) continue;
    place_target(slot, candidate, x, y, sites, theatre);
    return candidate;
  }
}

}  // namespace

// Takes one draw when the site has no counting cell, otherwise two. The count is 16 bits wide, so
// a code may have at most 32,767 counting cells.
PrimaryDraw plain_pick_random_primary(const WorldMap& map, const RangeSet& ranges, Random& rng,
                                      SiteTable& sites, Theatre& theatre) {
  const int16_t s = static_cast<int16_t>(rng.draw() % sites.count);
  const Site& site = sites[s];
  int16_t count = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) count += counts_for(site, x, y, map, ranges);
  }
  if (count == 0) return {s, -1};
  int16_t t = static_cast<int16_t>(rng.draw() % count + 1);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      // The order of the tests matters: t drops only on counting cells.
      if (!counts_for(site, x, y, map, ranges) || --t != 0) continue;
      set_site_cell(s, x, y, sites);
      const int16_t range = plain_range_of_cell(x, y, ranges);
      record_target(0, s, x, y, sites, theatre);
      return {s, range};
    }
  }
  return {s, -1};  // not reached: the t-th counting cell exists
}

int16_t plain_pick_nearby_secondary(int16_t range, int16_t primary, const WorldMap& map,
                                    const RangeSet& ranges, Random& rng, SiteTable& sites,
                                    Theatre& theatre) {
  return plain_search(1, range, primary, kNoSite, map, ranges, rng, sites, theatre);
}

bool plain_pick_nearby_tertiary(int16_t range, int16_t primary, int16_t secondary,
                                const WorldMap& map, const RangeSet& ranges, Random& rng,
                                SiteTable& sites, Theatre& theatre) {
  return plain_search(2, range, primary, secondary, map, ranges, rng, sites, theatre) != kNoSite;
}

bool plain_make_free_mission(int max_passes, const WorldMap& map, const RangeSet& ranges,
                             Random& rng, SiteTable& sites, Theatre& theatre, OutputFile& run_log) {
  // Outlives the pass: when a secondary search fails, the tertiary search still runs and excludes
  // the secondary of an earlier pass.
  int16_t last_secondary = kNoSite;
  for (int pass = 0; pass < max_passes; ++pass) {
    const PrimaryDraw primary = plain_pick_random_primary(map, ranges, rng, sites, theatre);
    if (primary.range == -1) {
      log_failed_primary(primary.site, sites, run_log);
      continue;
    }
    const int16_t secondary =
        plain_pick_nearby_secondary(primary.range, primary.site, map, ranges, rng, sites, theatre);
    if (secondary != kNoSite) last_secondary = secondary;
    const bool tertiary_found = plain_pick_nearby_tertiary(
        primary.range, primary.site, last_secondary, map, ranges, rng, sites, theatre);
    if (secondary != kNoSite && tertiary_found) {
      assign_home_base(primary.range, ranges.count, theatre);
      return true;
    }
  }
  return false;
}

}  // namespace mg
