/*
 * Turns the bytes of a mission file into a RealMission, or fails at the first problem with a
 * message that starts with the file's name. The checks build on one another: the group count
 * bounds the size table, sizes free of negatives give a usable sum, and that sum bounds
 * record_total and the read of the records. The theatre and range count must be loaded beforehand,
 * because each record's home base is checked against the map points. The only write is of the
 * last_group word, which the next parse reads to decide whether another group can be drawn.
 */
#include "historical/real_mission_file.h"

#include "base/byte_reader.h"
#include "model/placement.h"
#include "model/units.h"

namespace mg {

namespace {

std::string group_size_problem(const RealMission& mission) {
  for (int g = 0; g < mission.header.group_count; ++g) {
    if (mission.group_sizes[g] < 0) {
      return "group " + std::to_string(g) + " has a negative size " +
             std::to_string(mission.group_sizes[g]);
    }
  }
  return {};
}

// Two different records are drawn from the chosen group.
std::string single_record_group_problem(const RealMission& mission) {
  for (int g = 0; g < mission.header.group_count; ++g) {
    if (mission.group_sizes[g] == 1) return "group " + std::to_string(g) + " holds a single record";
  }
  return {};
}

// The group draw gives group g for the remainders from the records before g
// up to its last record, below record_total; the redraw while the group
// equals last_group ends only when another group can come up.
bool another_group_can_be_drawn(const RealMission& mission) {
  // With sizes 4, 0 and 6 and last_group 0, group 1 is empty and group 2 starts at record 4. A
  // record_total of 4 therefore never reaches group 2 and the result is false, while 5 makes it
  // true. A last_group that matches no group, such as -1, excludes nothing.
  int before = 0;
  for (int16_t g = 0; g < mission.header.group_count; ++g) {
    if (g != mission.header.last_group && mission.group_sizes[g] > 0 &&
        before < mission.header.record_total) {
      return true;
    }
    before += mission.group_sizes[g];
  }
  return false;
}

bool is_map_coordinate(int16_t value) {
  return value >= 0 && value < kMapSide;
}

std::string record_problem(const MissionRecord& record, int k, int16_t range_count,
                           const Theatre& theatre) {
  const std::string name = "record " + std::to_string(k);
  if (record.range_number < 1 || record.range_number > range_count) {
    return name + " names range " + std::to_string(record.range_number) + ", outside 1 to " +
           std::to_string(range_count);
  }
  if (!is_map_coordinate(record.cell_x) || !is_map_coordinate(record.cell_y)) {
    return name + " has cell (" + std::to_string(record.cell_x) + ", " +
           std::to_string(record.cell_y) + "), outside 0 to 255";
  }
  // range_number counts from 1, home_base_index from 0. The index turns negative when the theatre
  // has fewer map points than ranges: 3 points and 4 ranges give range_number 1 the index 3 - 4 +
  // 0 = -1.
  const int16_t base =
      home_base_index(static_cast<int16_t>(record.range_number - 1), range_count, theatre);
  if (base < 0 || base >= theatre.map_point_count) {
    return name + " names range " + std::to_string(record.range_number) +
           ", whose home base would be map point " + std::to_string(base) +
           ", outside the theatre's map point count of " + std::to_string(theatre.map_point_count);
  }
  return {};
}

std::string first_record_problem(const RealMission& mission, int16_t range_count,
                                 const Theatre& theatre) {
  for (size_t k = 0; k < mission.records.size(); ++k) {
    if (std::string problem =
            record_problem(mission.records[k], static_cast<int>(k), range_count, theatre);
        !problem.empty()) {
      return problem;
    }
  }
  return {};
}

}  // namespace

Status parse_real_mission_file(std::string_view bytes, const std::string& file_name,
                               int16_t range_count, const Theatre& theatre, RealMission& mission) {
  ByteReader file(bytes);
  auto bad = [&file_name](const std::string& problem) {
    return Failure::bad(file_name + ": " + problem);
  };
  if (!file.read_record(mission.header)) return bad("the file is too short to hold its header");
  // This must be checked before the sizes are read, since group_sizes has room for
  // kMaxMissionGroups entries only. A count of 0 passes here but fails at the record_total check,
  // as no total lies between 1 and a sum of 0.
  const int count = mission.header.group_count;
  if (count < 0 || count > kMaxMissionGroups) {
    return bad("group count " + std::to_string(count) + " is outside 0 to " +
               std::to_string(kMaxMissionGroups));
  }
  const size_t size_bytes = sizeof(int16_t) * static_cast<size_t>(count);
  if (file.read(mission.group_sizes, size_bytes) != size_bytes) {
    return bad("the file ends before its " + std::to_string(count) + " group sizes");
  }
  // Negative sizes are refused before summing because they could hide in the total: 5 and -3 would
  // pass for 2 records.
  if (std::string problem = group_size_problem(mission); !problem.empty()) return bad(problem);
  const int sum = record_before_group(mission, mission.header.group_count);
  if (sum > kMaxMissionRecords) {
    return bad("the groups hold " + std::to_string(sum) + " records, more than " +
               std::to_string(kMaxMissionRecords));
  }
  const int16_t total = mission.header.record_total;
  if (total < 1 || total > sum) {
    return bad("record total " + std::to_string(total) + " is outside 1 to " + std::to_string(sum) +
               ", the sum of the group sizes");
  }
  if (std::string problem = single_record_group_problem(mission); !problem.empty()) {
    return bad(problem);
  }
  // Sized by the sum rather than record_total, because a group that starts below record_total may
  // run past it and its later records are kept too.
  mission.records.resize(static_cast<size_t>(sum));
  const size_t record_bytes = sizeof(MissionRecord) * mission.records.size();
  if (file.read(mission.records.data(), record_bytes) != record_bytes) {
    return bad("the file ends before its " + std::to_string(sum) + " records");
  }
  if (!another_group_can_be_drawn(mission)) {
    return bad("no group other than last group " + std::to_string(mission.header.last_group) +
               " can be drawn");
  }
  if (std::string problem = first_record_problem(mission, range_count, theatre); !problem.empty()) {
    return bad(problem);
  }
  return {};
}

// Passing group_count as g gives the sum of all sizes. The sum is an int because 20 sizes of
// 32,767 reach 655,340, far beyond 16 bits.
int record_before_group(const RealMission& mission, int16_t g) {
  int before = 0;
  for (int i = 0; i < g; ++i) before += mission.group_sizes[i];
  return before;
}

Status write_last_group(int16_t last_group, UpdatableFile& file) {
  return file.write_at(
      kLastGroupOffset,
      std::string_view(reinterpret_cast<const char*>(&last_group), sizeof last_group));
}

}  // namespace mg
