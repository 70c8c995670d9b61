#include "campaign/objective_mission.h"

#include <string>

#include "campaign/campaign_file.h"
#include "campaign/campaign_mission.h"
#include "driver/placement.h"
#include "driver/world_store.h"
#include "output/run_report.h"
#include "world/ranges.h"

int16_t place_objective_primary(int16_t site_index, uint8_t cell_x, uint8_t cell_y) {
  set_site_cell(site_index, cell_x, cell_y);
  const int16_t range = range_of_cell(cell_x, cell_y);
  if (range < 0) return -1;
  record_target(0, site_index, cell_x, cell_y);
  return range;
}

namespace {

// With a fixed objective every attempt would repeat this one exactly.
[[noreturn]] void objective_mission_impossible(int16_t site_index, uint8_t cell_x, uint8_t cell_y,
                                               const std::string& why) {
  bad_campaign_file(running_campaign_file_name() + ": the objective, site " +
                    std::to_string(site_index) + " at column " + std::to_string(cell_x) + ", row " +
                    std::to_string(cell_y) + ", " + why + ", so its mission can never be made");
}

}  // namespace

void make_objective_mission(BinaryFile& run_log, int16_t site_index, uint8_t cell_x,
                            uint8_t cell_y) {
  const int16_t range = place_objective_primary(site_index, cell_x, cell_y);
  if (range < 0) {
    log_failed_primary(run_log, site_index);
    objective_mission_impossible(site_index, cell_x, cell_y, "lies in no range");
  }
  int16_t secondary = 0;
  if (pick_campaign_secondary(site_index, secondary) == 0) {
    objective_mission_impossible(site_index, cell_x, cell_y,
                                 "has fewer than two usable targets of its group " +
                                     std::to_string(world.site_table[site_index].group) + " left");
  }
  // Always succeeds: the secondary needed two usable entries and took one.
  pick_campaign_tertiary(site_index);
  assign_home_base(range);
}
