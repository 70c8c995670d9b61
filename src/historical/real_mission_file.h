// The real mission file <world>.rel: recorded target cells in mission groups,
// and the group the previous historical run drew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/file_store.h"
#include "base/status.h"
#include "model/theatre.h"

namespace mg {

constexpr int kMaxMissionGroups = 20;
// Record positions after the size table are counted in 16 bits.
constexpr int kMaxMissionRecords = 10923;

#pragma pack(push, 1)
struct RealMissionHeader {
  int16_t group_count;
  int16_t last_group;  // the group drawn by the previous historical run
  int16_t record_total;
};

struct MissionRecord {
  int16_t range_number;  // 1 to range_count; the home base is range range_number - 1's
  int16_t cell_x;
  int16_t cell_y;
};
#pragma pack(pop)
static_assert(sizeof(RealMissionHeader) == 6);
static_assert(sizeof(MissionRecord) == 6);

constexpr long kLastGroupOffset = offsetof(RealMissionHeader, last_group);

struct RealMission {
  RealMissionHeader header;
  int16_t group_sizes[kMaxMissionGroups];
  std::vector<MissionRecord> records;  // every record of the file, group 0's first
};

// Reads the whole file and checks it against the format's limits and against
// the loaded theatre and ranges, so that the draws can neither read outside a
// table nor loop for ever: at most 20 groups, no negative size, at most 10,923
// records, record_total from 1 to the sum of the sizes, no group of a single
// record, some group other than last_group that the group draw can give, and
// in every record a range of the range file whose home base is a map point of
// the theatre, and a cell of the map. file_name names the file in problems.
Status parse_real_mission_file(std::string_view bytes, const std::string& file_name,
                               int16_t range_count, const Theatre& theatre, RealMission& mission);

// The longest file the reader looks at: the header, 20 group sizes and the
// most records the groups may hold.
constexpr size_t kRealMissionFileLimit = sizeof(RealMissionHeader) +
                                         sizeof(int16_t) * kMaxMissionGroups +
                                         sizeof(MissionRecord) * kMaxMissionRecords;

// The index in records of the first record of group g.
int record_before_group(const RealMission& mission, int16_t g);

// Rewrites the last_group word in place; nothing else of the file changes.
Status write_last_group(int16_t last_group, UpdatableFile& file);

}  // namespace mg
