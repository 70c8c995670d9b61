// The mission file "missions.qvr": a fixed 664-byte record that describes the
// mission to the simulation, and the report that follows it in the run log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/binary_file.h"
#include "driver/records.h"

constexpr int kMissionFileSize = 664;
constexpr const char* kMissionFileName = "missions.qvr";

#pragma pack(push, 1)
struct MissionFile {
  char world_name_2[2];        // the first two bytes of the world name, zeros past its end
  uint8_t group_row[4];        // group_table row of the primary's group
  char world_name_3[3];        // the first three bytes of the world name
  uint8_t zero;                // 0
  int16_t fixed_words[4];      // 720, 24000, 0, 22000
  char spaces_14[14];          // spaces
  uint16_t seed;               // the value the random source was seeded with
  int16_t mode;                // the run mode
  int16_t mission_number;      // campaign missions so far; 0 outside a campaign
  char spaces_42[42];          // spaces
  int16_t mission_count;       // 3 on every path
  char spaces_18[18];          // spaces
  Waypoint waypoints[4];       // takeoff base, primary, secondary, landing base
  TargetSlot target_slots[3];  // primary, secondary, tertiary
  Site sites[3];               // the site record of each target slot
};
#pragma pack(pop)
static_assert(sizeof(MissionFile) == kMissionFileSize);
static_assert(offsetof(MissionFile, seed) == 32);
static_assert(offsetof(MissionFile, mission_count) == 80);
static_assert(offsetof(MissionFile, waypoints) == 100);
static_assert(offsetof(MissionFile, target_slots) == 148);
static_assert(offsetof(MissionFile, sites) == 190);

constexpr int16_t kMissionFixedWords[4] = {720, 24000, 0, 22000};

// Whether group_table has a row for the group: the mission writer refuses a
// primary of any other group.
inline bool has_group_row(int group) {
  return group >= 1 && group <= 6;
}

// The 664 bytes of the mission in the world store. Re-derives the cell of each
// slot's site from the slot's position first, slot 0 to 2 in order.
std::string encode_mission_file(int16_t mission_count, const std::string& world_name);

// Writes the mission file in place of the old one (never a partial file) and
// appends the four report pieces to the run log; ends the run when the file
// cannot be written or the mission names no row of group_table.
void write_mission_file(int16_t mission_count, BinaryFile& run_log, const std::string& world_name);
