#include "output/mission_file.h"

#include <cstring>

#include "base/fatal.h"
#include "base/numeric_arg.h"
#include "driver/world_store.h"
#include "output/run_report.h"

namespace {

// The first size bytes of the name, zeros past its end.
template <size_t size>
void copy_name_prefix(char (&field)[size], const std::string& name) {
  for (size_t i = 0; i < size; ++i) field[i] = i < name.size() ? name[i] : '\0';
}

// column + 256 * row of a slot's fine position, truncated to 16 bits.
uint16_t cell_of_slot(const TargetSlot& slot) {
  return static_cast<uint16_t>((slot.fine_x >> 12) + (((slot.fine_y >> 12) & 0xFF) << 8));
}

// A slot a selection path did not place keeps what the theatre data gave it;
// only the loaded sites, not the rest of the table's room, are records.
void require_writable_mission() {
  for (int k = 0; k < 3; ++k) {
    const int16_t s = world.target_slots[k].site_index;
    if (s < 0 || s >= world.site_count) {
      fatal("missions.qvr not written: target slot " + std::to_string(k) + " names site " +
                std::to_string(s) + ", outside the site table\r\n",
            KeyWait::kYes, 2);
    }
  }
  const int16_t primary = world.target_slots[0].site_index;
  const int group = world.site_table[primary].group;
  if (!has_group_row(group)) {
    fatal("missions.qvr not written: the primary, site " + std::to_string(primary) +
              ", has group " + std::to_string(group) + ", outside 1 to 6\r\n",
          KeyWait::kYes, 2);
  }
}

std::string report_pieces() {
  static const char* const kLabels[3] = {"pnum", "snum", "tnum"};
  // One-based, in int arithmetic: base index 32,767 reports as 032768.
  std::string report = "base: " + six_digits(world.target_slots[0].base_index + 1) + "  ";
  for (int k = 0; k < 3; ++k) {
    const int16_t s = world.target_slots[k].site_index;
    const Site& site = world.site_table[s];
    report += target_piece(kLabels[k], s, site.stmp, site.cell);
  }
  return report;
}

}  // namespace

std::string encode_mission_file(int16_t mission_count, const std::string& world_name) {
  const uint16_t seed = parse_numeric_argument(world.saved_argv[3].c_str());
  const uint16_t mode = parse_numeric_argument(world.saved_argv[2].c_str());
  std::memset(world.text_buffer, ' ', sizeof world.text_buffer);

  MissionFile out{};
  copy_name_prefix(out.world_name_2, world_name);
  std::memcpy(out.group_row,
              group_table[world.site_table[world.target_slots[0].site_index].group - 1], 4);
  copy_name_prefix(out.world_name_3, world_name);
  std::memcpy(out.fixed_words, kMissionFixedWords, sizeof out.fixed_words);
  // The three runs of spaces are the first bytes of the space-filled text_buffer.
  std::memcpy(out.spaces_14, world.text_buffer, sizeof out.spaces_14);
  out.seed = seed;
  out.mode = static_cast<int16_t>(mode);
  out.mission_number = world.mission_number;
  std::memcpy(out.spaces_42, world.text_buffer, sizeof out.spaces_42);
  out.mission_count = mission_count;
  std::memcpy(out.spaces_18, world.text_buffer, sizeof out.spaces_18);
  std::memcpy(out.waypoints, world.waypoints, sizeof out.waypoints);
  std::memcpy(out.target_slots, world.target_slots, sizeof out.target_slots);
  for (int k = 0; k < 3; ++k) {
    Site& site = world.site_table[world.target_slots[k].site_index];
    site.cell = cell_of_slot(world.target_slots[k]);
    out.sites[k] = site;
  }
  return std::string(reinterpret_cast<const char*>(&out), sizeof out);
}

void write_mission_file(int16_t mission_count, BinaryFile& run_log, const std::string& world_name) {
  require_writable_mission();
  const std::string content = encode_mission_file(mission_count, world_name);
  if (!replace_file_atomically(kMissionFileName, content)) {
    fatal("Error opening Missions.QVR:EXITING\r\n", KeyWait::kYes, 2);
  }
  append_text(run_log, report_pieces());
}
