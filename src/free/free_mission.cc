/*
 * Builds a free mission by rejection: each pass draws a primary, then searches that primary's
 * range for two more sites, and a pass missing one of them is followed by another. The selection's
 * random state runs on from pass to pass, so the order of the draws decides the mission.
 */
#include "free/free_mission.h"

#include "free/nearby_targets.h"
#include "model/placement.h"
#include "output/run_report.h"

namespace mg {

PrimaryDraw pick_random_primary(const FreeMissionIndex& index, const Selection& selection) {
  auto& [rng, sites, theatre, observer] = selection;
  const int16_t s = static_cast<int16_t>(rng.draw() % sites.count);
  const uint8_t stmp = sites[s].stmp;
  // The index keeps lists for codes 0 to 127 only, so a larger code must not reach the lookup.
  if (stmp >= 128) return {s, -1};
  const std::span<const uint16_t> cells = index.counting_cells(stmp);
  if (cells.empty()) return {s, -1};
  // The t-th counting cell in row-major order, t from 1 to the count.
  const int count = static_cast<int>(cells.size());
  // The empty case has returned above, so the divisor is at least 1. With 3 cells, a draw of 7
  // gives t = 2, the cell at index 1.
  const int t = rng.draw() % count + 1;
  const uint16_t cell = cells[t - 1];
  place_target(0, s, cell & 0xFF, cell >> 8, sites, theatre);
  return {s, index.ranges->cell_range[cell]};
}

Status make_free_mission(const std::string& world_name, const FreeMissionIndex& index,
                         const Selection& selection, OutputFile& run_log,
                         CellRedraw::Policy redraw_policy) {
  auto& [rng, sites, theatre, observer] = selection;
  if (!index.can_complete) {
    return Failure{"Bad World Specified --> " + world_name +
                       ": no free mission can complete: no site stands in a range that holds the "
                       "tile codes of two further sites of its group\r\n",
                   KeyWait::kYes, 2};
  }
  // Made once outside the loop, so redraw counts and landing tables carry over between passes.
  CellRedraw redraw(index.ranges->count, redraw_policy, index.shared_landings);
  const NearbyCells cells{index, redraw};
  // A secondary found in an earlier pass is still rejected as the tertiary.
  int16_t last_secondary = kNoSite;
  for (int pass = 1;; ++pass) {
    if (observer != nullptr) observer->free_pass_started(pass);
    const PrimaryDraw primary = pick_random_primary(index, selection);
    if (observer != nullptr) {
      observer->free_primary_drawn(primary.site, primary.range, sites[primary.site].cell);
    }
    if (primary.range < 0) {
      log_failed_primary(primary.site, sites, run_log);
      continue;
    }
    const int16_t secondary = pick_nearby_secondary(primary.range, primary.site, cells, selection);
    if (secondary != kNoSite) last_secondary = secondary;
    // Runs even when this pass found no secondary, and so can still advance the random state.
    const bool tertiary_found =
        pick_nearby_tertiary(primary.range, primary.site, last_secondary, cells, selection);
    if (secondary != kNoSite && tertiary_found) {
      assign_home_base(primary.range, index.ranges->count, theatre);
      return {};
    }
  }
}

}  // namespace mg
