/*
 * Builds a mission from two recorded cells of one group, and remembers that group so that the next
 * run draws another. The caller opens the file, passes its handle and bytes to the making step,
 * and gets the handle back with the drawn group for save_last_group, so ownership moves along that
 * path. The random draws share one generator and run in a fixed order: group, two records, then a
 * site for each slot. An added or reordered draw would shift the values that later steps get.
 */
#include "historical/historical_mission.h"

#include "model/placement.h"
#include "model/units.h"
#include "world/site_file.h"
#include "world/world_files.h"

namespace mg {

namespace {

// The file cannot be opened for reading and writing, or a read or the write
// of the last group failed.
Failure real_mission_file_failure(const Failure& cause) {
  return cause.ends_run(std::string(kRealMissionFileFailure) + ":EXITING\r\n", KeyWait::kNo, 1);
}

// Carries the parser's own problem text, so the message tells which check failed.
Failure bad_real_mission_file(const std::string& problem) {
  return {"Bad Real Mission File Specified --> " + problem + "\r\n", KeyWait::kNo, 1};
}

// Redraws while the group is the one the previous run drew.
int16_t draw_group(const RealMission& mission, Random& rng, RunObserver* observer) {
  const std::span<const int16_t> sizes(mission.group_sizes,
                                       static_cast<size_t>(mission.header.group_count));
  int16_t group;
  do {
    // The parser keeps record_total between 1 and the sum of the sizes, so r stays below what
    // pick_weighted_group can reach. With sizes 2 and 3 and a record_total of 4, r is 0 to 3 and
    // group 1 gets two values, not three.
    const int16_t r = static_cast<int16_t>(rng.draw() % mission.header.record_total);
    group = pick_weighted_group(r, sizes);
    // Rejected draws are reported too, before the loop tests them.
    if (observer != nullptr) {
      observer->historical_group_drawn(group, group == mission.header.last_group);
    }
  } while (group == mission.header.last_group);
  return group;
}

struct RecordPair {
  int16_t first;
  int16_t second;
  int redraws = 0;
};

// The second record is redrawn until it differs from the first; the group
// holds at least two records.
RecordPair draw_two_records(int16_t group_size, Random& rng) {
  // Both numbers count from 0 within the group, not within the file.
  RecordPair pair{static_cast<int16_t>(rng.draw() % group_size), 0};
  for (;;) {
    pair.second = static_cast<int16_t>(rng.draw() % group_size);
    if (pair.second != pair.first) break;
    ++pair.redraws;
  }
  return pair;
}

// Counts the unbroken run of equal codes from first on, which finds them all because the table is
// sorted by tile code.
int16_t count_sites_from(int16_t first, int16_t code, const SiteTable& sites) {
  int16_t count = 0;
  while (first + count < sites.count && sites[static_cast<int16_t>(first + count)].stmp == code) {
    ++count;
  }
  return count;
}

}  // namespace

int16_t pick_weighted_group(int16_t r, std::span<const int16_t> sizes) {
  int16_t accumulator = -1;
  size_t i = 0;
  while (accumulator < r) accumulator = static_cast<int16_t>(accumulator + sizes[i++]);
  // i has already stepped past the group. With sizes 2, 0 and 3 the accumulator goes 1, 1, 4, so r
  // = 2 gives group 2 and the empty group 1 is never picked.
  return static_cast<int16_t>(i - 1);
}

void place_record_target(const MissionRecord& record, int slot, const WorldMap& map,
                         const Selection& selection) {
  auto& [rng, sites, theatre, observer] = selection;
  const int8_t value = map.value(cell_number(record.cell_x, record.cell_y));
  const int16_t first = first_site_with_stmp(value, sites);
  int16_t site = kNoSite;
  if (first >= 0) {
    const int16_t count = count_sites_from(first, value, sites);
    // With first 12 and count 3 the draw gives site 12, 13 or 14.
    site = static_cast<int16_t>(first + rng.draw() % count);
    place_target(slot, site, record.cell_x, record.cell_y, sites, theatre);
  }
  if (observer != nullptr) observer->record_target_placed(slot, record.cell_x, record.cell_y, site);
}

Result<OpenRealMissionFile> open_real_mission_file(FileStore& files,
                                                   const std::string& world_name) {
  const std::string file_name = real_mission_file_name(world_name);
  Result<std::unique_ptr<UpdatableFile>> file = files.open_for_update(file_name);
  if (!file.ok()) return real_mission_file_failure(file.failure());
  Result<FileContent> content = file.value()->read(kRealMissionFileLimit);
  if (!content.ok()) return real_mission_file_failure(content.failure());
  return OpenRealMissionFile{std::move(file.value()), std::move(content.value().bytes)};
}

Result<LastGroupUpdate> make_historical_mission(const std::string& world_name,
                                                OpenRealMissionFile real_file, const WorldMap& map,
                                                const RangeSet& ranges,
                                                const Selection& selection) {
  auto& [rng, sites, theatre, observer] = selection;
  RealMission mission{};
  if (Status status = parse_real_mission_file(real_file.bytes, real_mission_file_name(world_name),
                                              ranges.count, theatre, mission);
      !status.ok()) {
    // Returning here also drops real_file, and the handle with it.
    return bad_real_mission_file(status.failure().message);
  }

  const int16_t group = draw_group(mission, rng, observer);
  const RecordPair drawn = draw_two_records(mission.group_sizes[group], rng);
  if (observer != nullptr) {
    observer->historical_records_drawn(drawn.first, drawn.second, drawn.redraws);
  }
  // Turns positions in the group into indexes of the flat record list: with sizes 2 and 3,
  // position 2 of group 1 is record 4.
  const int before = record_before_group(mission, group);
  const MissionRecord& first = mission.records[static_cast<size_t>(before + drawn.first)];
  const MissionRecord& second = mission.records[static_cast<size_t>(before + drawn.second)];

  // Slot order matters when two records share a tile code and draw the same site: its cell word
  // keeps the last placement.
  place_record_target(first, 0, map, selection);
  place_record_target(second, 1, map, selection);
  // The tertiary has its own site draw.
  place_record_target(second, 2, map, selection);
  // Records number ranges from 1, home bases from 0.
  assign_home_base(static_cast<int16_t>(first.range_number - 1), ranges.count, theatre);
  return LastGroupUpdate{std::move(real_file.file), group};
}

Status save_last_group(LastGroupUpdate& update) {
  const Status written = write_last_group(update.group, *update.file);
  // Closes the file before the result is tested, so it is released on failure too; update cannot
  // be saved a second time.
  update.file.reset();
  if (!written.ok()) return real_mission_file_failure(written.failure());
  return {};
}

}  // namespace mg
