// The real mission file <world>.rel: group_count, last_group, record_total,
// the group sizes, then the records of group 0, group 1 and so on.
#pragma once

#include <cstdint>

namespace kit {

constexpr int kMaxRealMissionGroups = 20;
// Record positions after the size table are counted in 16 bits.
constexpr int kMaxRealMissionRecords = 10923;

#pragma pack(push, 1)
struct RealMissionRecord {
  int16_t range_number;  // 1 to range_count: the home base of range range_number - 1
  int16_t cell_x;
  int16_t cell_y;
};
#pragma pack(pop)
static_assert(sizeof(RealMissionRecord) == 6);

}  // namespace kit
