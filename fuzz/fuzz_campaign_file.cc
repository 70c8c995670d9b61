// The campaign file reader on arbitrary bytes, then the campaign paths on
// what it accepts. The first three bytes set the site count of the table the
// file is checked against, the path (campaign or objective mission) and which
// cells lie in the theatre's one range; the rest is <world><campaign>.cmp.
// A run that gets through either ends with a message or completes, and then
// the saved state changes only the run counters of the file.
#include <cstring>
#include <fstream>
#include <iterator>

#include "campaign/campaign_file.h"
#include "campaign/campaign_mission.h"
#include "campaign/objective_mission.h"
#include "driver/world_store.h"
#include "harness.h"

namespace {

// Sites in groups 1 to 3 (and one of group 0), every cell in range 0 but
// those the stride leaves out, and one map point: range 0's home base.
void load_small_world(uint8_t site_count, uint8_t stride) {
  world.site_count = static_cast<int16_t>(site_count % (kMaxSites + 1));
  for (int i = 0; i < world.site_count; ++i) {
    world.site_table[i].stmp = static_cast<uint8_t>(40 + i);
    world.site_table[i].group = static_cast<uint8_t>(i % 4);
  }
  world.range_count = 1;
  world.map_point_count = 1;
  for (int cell = 0; cell < kMapCells; ++cell) {
    world.cell_range[cell] = static_cast<int8_t>(cell % (stride + 1) == 0 ? 0 : -1);
  }
  world.saved_argv = {"missiongen", "w", "-3", "1", "c"};
}

std::string read_back(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool differ_only_in_counters(const std::string& was, const std::string& is) {
  if (was.size() != is.size()) return false;
  for (size_t i = 0; i < was.size(); ++i) {
    const bool counter = (i >= 82 && i <= 85) || (i >= 100 && i <= 143);
    if (was[i] != is[i] && !counter) return false;
  }
  return true;
}

void make_mission(bool objective) {
  BinaryFile campaign_file = load_campaign_file("w", "c");
  BinaryFile run_log = BinaryFile::open("w.all", "wb");
  if (objective && world.objective.site_index >= 0) {
    world.objective_issued = 1;
    make_objective_mission(run_log, world.objective.site_index, world.objective.cell_x,
                           world.objective.cell_y);
  } else {
    ++world.mission_number;
    make_campaign_mission(run_log);
  }
  for (const TargetSlot& slot : world.target_slots) {
    harness::check(slot.site_index >= 0 && slot.site_index < world.site_count,
                   "a target slot names no site");
  }
  save_campaign_state(campaign_file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  harness::start_input();
  load_small_world(data[0], data[2]);
  const std::string file(reinterpret_cast<const char*>(data + 3), size - 3);
  harness::write_file("wc.cmp", file);
  const bool objective = (data[1] & 1) != 0;
  const int exit_code = harness::run_guarded([objective] { make_mission(objective); });
  const std::string after = read_back("wc.cmp");
  if (exit_code >= 0) {
    harness::check(after == file, "a campaign run that failed changed the campaign file");
  } else {
    harness::check(differ_only_in_counters(file, after),
                   "a campaign run changed the campaign file outside its counters");
  }
  return 0;
}
