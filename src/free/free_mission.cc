#include "free/free_mission.h"

#include "base/fatal.h"
#include "driver/placement.h"
#include "driver/world_store.h"
#include "free/nearby_targets.h"
#include "output/run_report.h"

int16_t pick_random_primary(const FreeMissionIndex& index, int16_t& primary) {
  const int16_t s = static_cast<int16_t>(world.rng.draw() % world.site_count);
  primary = s;
  const uint8_t stmp = world.site_table[s].stmp;
  if (stmp >= 128) return -1;
  const std::vector<uint16_t>& cells = index.counting_cells[stmp];
  if (cells.empty()) return -1;
  // The t-th counting cell in row-major order, t from 1 to the count.
  const int count = static_cast<int>(cells.size());
  const int t = world.rng.draw() % count + 1;
  const uint16_t cell = cells[t - 1];
  place_target(0, s, cell & 0xFF, cell >> 8);
  return world.cell_range[cell];
}

void make_free_mission(BinaryFile& run_log) {
  const FreeMissionIndex index = build_free_mission_index();
  if (!free_mission_can_complete(index)) {
    fatal("Bad World Specified --> " + world.saved_argv[1] +
              ": no free mission can complete: no site stands in a range that holds the tile "
              "codes of two further sites of its group\r\n",
          KeyWait::kYes, 2);
  }
  int16_t last_secondary = kNoSite;
  for (;;) {
    int16_t primary = 0;
    const int16_t range = pick_random_primary(index, primary);
    if (range < 0) {
      log_failed_primary(run_log, primary);
      continue;
    }
    const int16_t secondary_found = pick_nearby_secondary(index, range, primary, last_secondary);
    const int16_t tertiary_found = pick_nearby_tertiary(index, range, primary, last_secondary);
    if (secondary_found && tertiary_found) {
      assign_home_base(range);
      return;
    }
  }
}
