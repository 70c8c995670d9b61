#include "output/mission_file.h"

#include <cstring>

#include "base/fatal.h"
#include "base/numeric_arg.h"
#include "driver/world_store.h"
#include "output/run_report.h"

namespace {

class Encoder {
 public:
  void bytes(const void* data, size_t size) { out_.append(static_cast<const char*>(data), size); }
  void word(uint16_t value) {
    const uint8_t le[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    bytes(le, 2);
  }
  void spaces(size_t count) { out_.append(count, ' '); }
  // The first count bytes of the name, zeros past its end.
  void name_prefix(const std::string& name, size_t count) {
    for (size_t i = 0; i < count; ++i) out_.push_back(i < name.size() ? name[i] : '\0');
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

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
  if (group < 1 || group > 6) {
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

  Encoder out;
  out.name_prefix(world_name, 2);
  out.bytes(group_table[world.site_table[world.target_slots[0].site_index].group - 1], 4);
  out.name_prefix(world_name, 3);
  out.bytes("\0", 1);
  for (uint16_t fixed : {720, 24000, 0, 22000}) out.word(fixed);
  out.spaces(14);
  out.word(seed);
  out.word(mode);
  out.word(static_cast<uint16_t>(world.mission_number));
  out.spaces(42);
  out.word(static_cast<uint16_t>(mission_count));
  out.spaces(18);
  out.bytes(world.waypoints, sizeof world.waypoints);
  out.bytes(world.target_slots, sizeof world.target_slots);
  for (const TargetSlot& slot : world.target_slots) {
    Site& site = world.site_table[slot.site_index];
    site.cell = cell_of_slot(slot);
    out.bytes(&site, sizeof site);
  }
  return out.take();
}

void write_mission_file(int16_t mission_count, BinaryFile& run_log, const std::string& world_name) {
  require_writable_mission();
  const std::string content = encode_mission_file(mission_count, world_name);
  if (!replace_file_atomically(kMissionFileName, content)) {
    fatal("Error opening Missions.QVR:EXITING\r\n", KeyWait::kYes, 2);
  }
  append_text(run_log, report_pieces());
}
