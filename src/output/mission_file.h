// The mission file "missions.qvr": a fixed 664-byte record that describes the
// mission to the simulation, and the report that follows it in the run log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/file_store.h"
#include "base/status.h"
#include "model/invocation.h"
#include "model/records.h"
#include "model/site_table.h"
#include "model/theatre.h"

namespace mg {

constexpr int kMissionFileSize = 664;
constexpr const char* kMissionFileName = "missions.qvr";
constexpr int16_t kMissionCount = 3;  // the same on every path

#pragma pack(push, 1)
struct MissionFile {
  char world_name_2[2];        // the first two bytes of the world name, zeros past its end
  uint8_t group_row[4];        // kGroupTable row of the primary's group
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

// Row g - 1 is the mission file's four header bytes for group g.
constexpr uint8_t kGroupTable[6][4] = {
    {0x01, 0x12, 0x14, 0x11}, {0x05, 0x12, 0x05, 0x11}, {0x0A, 0x12, 0x14, 0x11},
    {0x03, 0x12, 0x14, 0x11}, {0x0D, 0x12, 0x14, 0x11}, {0x0F, 0x12, 0x14, 0x11},
};

// Whether kGroupTable has a row for the group: the mission writer refuses a
// primary of any other group.
inline bool has_group_row(int group) {
  return group >= 1 && group <= 6;
}

// The 664 bytes of the mission in the theatre. Each slot's site is written
// as the table holds it but for its cell, re-derived from the slot's
// position; the table itself is not changed. The primary's group must have
// a row.
std::string encode_mission_file(const Invocation& invocation, int16_t mission_number,
                                const Theatre& theatre, const SiteTable& sites);

// Writes the mission file in place of the old one (never a partial file) and
// appends the four report pieces to the run log; fails when the file cannot
// be written or the mission names no row of kGroupTable.
Status write_mission_file(const Invocation& invocation, int16_t mission_number,
                          const Theatre& theatre, const SiteTable& sites, FileStore& files,
                          OutputFile& run_log);

}  // namespace mg
