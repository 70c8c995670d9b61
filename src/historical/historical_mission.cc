#include "historical/historical_mission.h"

#include "base/fatal.h"
#include "driver/placement.h"
#include "driver/units.h"
#include "driver/world_store.h"
#include "world/sites.h"

namespace {

[[noreturn]] void bad_real_mission_file(const std::string& problem) {
  fatal("Bad Real Mission File Specified --> " + problem + "\r\n", KeyWait::kNo, 1);
}

// Redraws while the group is the one the previous run drew.
int16_t draw_group(const RealMission& mission) {
  const std::span<const int16_t> sizes(mission.group_sizes,
                                       static_cast<size_t>(mission.header.group_count));
  int16_t group;
  do {
    const int16_t r = static_cast<int16_t>(world.rng.draw() % mission.header.record_total);
    group = pick_weighted_group(r, sizes);
  } while (group == mission.header.last_group);
  return group;
}

// The second record is redrawn until it differs from the first; the group
// holds at least two records.
void draw_two_records(int16_t group_size, int16_t& a, int16_t& b) {
  a = static_cast<int16_t>(world.rng.draw() % group_size);
  do {
    b = static_cast<int16_t>(world.rng.draw() % group_size);
  } while (b == a);
}

int16_t count_sites_from(int16_t first, int16_t code) {
  int16_t count = 0;
  while (first + count < world.site_count && world.site_table[first + count].stmp == code) ++count;
  return count;
}

}  // namespace

int16_t pick_weighted_group(int16_t r, std::span<const int16_t> sizes) {
  int16_t accumulator = -1;
  size_t i = 0;
  while (accumulator < r) accumulator = static_cast<int16_t>(accumulator + sizes[i++]);
  return static_cast<int16_t>(i - 1);
}

void place_record_target(const MissionRecord& record, int slot) {
  const int8_t value = map_value(world.world_map[cell_number(record.cell_x, record.cell_y)]);
  const int16_t first = first_site_with_stmp(value);
  if (first < 0) return;
  const int16_t count = count_sites_from(first, value);
  const int16_t site = static_cast<int16_t>(first + world.rng.draw() % count);
  place_target(slot, site, record.cell_x, record.cell_y);
}

LastGroupUpdate make_historical_mission(const std::string& world_name) {
  const std::string file_name = world_name + ".rel";
  BinaryFile file = BinaryFile::open(file_name, "r+b");
  if (!file.is_open()) fatal("Could not open real mission file:EXITING\r\n", KeyWait::kNo, 1);
  RealMission mission{};
  if (LoadStatus status = read_real_mission_file(file, file_name, mission);
      status.kind != LoadStatus::kOk) {
    bad_real_mission_file(status.problem);
  }

  const int16_t group = draw_group(mission);
  int16_t a = 0;
  int16_t b = 0;
  draw_two_records(mission.group_sizes[group], a, b);
  const int before = record_before_group(mission, group);
  const MissionRecord& first = mission.records[static_cast<size_t>(before + a)];
  const MissionRecord& second = mission.records[static_cast<size_t>(before + b)];

  place_record_target(first, 0);
  place_record_target(second, 1);
  place_record_target(second, 2);  // the tertiary has its own site draw
  assign_home_base(static_cast<int16_t>(first.range_number - 1));
  return {std::move(file), group};
}

void save_last_group(LastGroupUpdate& update) {
  write_last_group(update.file, update.group);
  update.file.close();
}
