#include "output/mission_file.h"

#include <cstring>

#include "base/fixed_field.h"
#include "output/run_report.h"
#include "world/world_files.h"

namespace mg {

namespace {

template <size_t size>
void fill_spaces(char (&field)[size]) {
  std::memset(field, ' ', size);
}

// column + 256 * row of a slot's fine position, truncated to 16 bits.
uint16_t cell_of_slot(const TargetSlot& slot) {
  return static_cast<uint16_t>((slot.fine_x >> 12) + (((slot.fine_y >> 12) & 0xFF) << 8));
}

// A slot a selection path did not place keeps what the theatre data gave it;
// only the loaded sites, not the rest of the table's room, are records.
Status check_writable_mission(const Theatre& theatre, const SiteTable& sites) {
  for (int k = 0; k < 3; ++k) {
    const int16_t s = theatre.target_slots[k].site_index;
    if (s < 0 || s >= sites.count) {
      return Failure{std::string(kMissionFileName) + " not written: target slot " +
                         std::to_string(k) + " names site " + std::to_string(s) +
                         ", outside the site table\r\n",
                     KeyWait::kYes, 2};
    }
  }
  const int16_t primary = theatre.target_slots[0].site_index;
  const int group = sites[primary].group;
  if (!has_group_row(group)) {
    Failure refused{std::string(kMissionFileName) + " not written: the primary, site " +
                        std::to_string(primary) + ", has group " + std::to_string(group) +
                        ", outside 1 to 6\r\n",
                    KeyWait::kYes, 2};
    refused.refused_primary = primary;
    return refused;
  }
  return {};
}

// The cell the mission file gives the site: that of the last slot naming it,
// since a site named by two slots is written twice and the second one stands.
uint16_t mission_cell(const Theatre& theatre, int16_t site) {
  for (int k = 2; k > 0; --k) {
    if (theatre.target_slots[k].site_index == site) return cell_of_slot(theatre.target_slots[k]);
  }
  return cell_of_slot(theatre.target_slots[0]);
}

std::string report_pieces(const Theatre& theatre, const SiteTable& sites) {
  static constexpr const char* kLabels[3] = {"pnum", "snum", "tnum"};
  // One-based, in int arithmetic: base index 32,767 reports as 032768.
  std::string report = "base: " + six_digits(theatre.target_slots[0].base_index + 1) + "  ";
  for (int k = 0; k < 3; ++k) {
    const int16_t s = theatre.target_slots[k].site_index;
    report += target_piece(kLabels[k], s, sites[s].stmp, mission_cell(theatre, s));
  }
  return report;
}

}  // namespace

std::string encode_mission_file(const Invocation& invocation, int16_t mission_number,
                                const Theatre& theatre, const SiteTable& sites) {
  MissionFile out{};
  copy_text_field(out.world_name_2, invocation.world_name);
  std::memcpy(out.group_row, kGroupTable[sites[theatre.target_slots[0].site_index].group - 1], 4);
  copy_text_field(out.world_name_3, invocation.world_name);
  std::memcpy(out.fixed_words, kMissionFixedWords, sizeof out.fixed_words);
  fill_spaces(out.spaces_14);
  out.seed = invocation.seed;
  out.mode = invocation.mode;
  out.mission_number = mission_number;
  fill_spaces(out.spaces_42);
  out.mission_count = kMissionCount;
  fill_spaces(out.spaces_18);
  std::memcpy(out.waypoints, theatre.waypoints, sizeof out.waypoints);
  std::memcpy(out.target_slots, theatre.target_slots, sizeof out.target_slots);
  for (int k = 0; k < 3; ++k) {
    out.sites[k] = sites[theatre.target_slots[k].site_index];
    out.sites[k].cell = cell_of_slot(theatre.target_slots[k]);
  }
  return std::string(reinterpret_cast<const char*>(&out), sizeof out);
}

Status write_mission_file(const Invocation& invocation, int16_t mission_number,
                          const Theatre& theatre, const SiteTable& sites, FileStore& files,
                          OutputFile& run_log) {
  MG_RETURN_IF_FAILED(check_writable_mission(theatre, sites));
  const std::string content = encode_mission_file(invocation, mission_number, theatre, sites);
  if (Status written = files.replace(kMissionFileName, content); !written.ok()) {
    return written.failure().ends_run("Error opening Missions.QVR:EXITING\r\n", KeyWait::kYes, 2);
  }
  run_log.append(report_pieces(theatre, sites));
  return {};
}

}  // namespace mg
