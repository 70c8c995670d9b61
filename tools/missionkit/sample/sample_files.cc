#include <cstring>

#include "missionkit/sample/sample_world.h"

namespace mg {

namespace kit {

namespace {

template <typename T>
void append(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void append_word(std::string& out, int16_t value) {
  append(out, value);
}

constexpr int16_t kSkippedRecords = 2;
constexpr int16_t kSkipLength = 4;
constexpr int kSkippedRecordSize = 38;

Waypoint waypoint_at(const MapPoint& point) {
  Waypoint waypoint{};
  waypoint.x = point.x;
  waypoint.y = point.y;
  waypoint.fine_x = fine_from_coarse(point.x);
  waypoint.fine_y = fine_from_coarse(point.y);
  return waypoint;
}

}  // namespace

// Two records of 38 bytes are passed over and four bytes lie before the last
// two words, as in the theatres the simulation ships.
std::string theatre_file_bytes(const SampleWorld& sample) {
  std::string out;
  append_word(out, static_cast<int16_t>(sample.map_points.size()));
  append_word(out, 0);
  append_word(out, 0);
  for (const MapPoint& point : sample.map_points) append(out, point);
  append_word(out, kSkippedRecords);
  out.append(kSkippedRecords * kSkippedRecordSize, '\0');
  // Until a mission is chosen the flight starts and ends at range 0's home base.
  const MapPoint& first_base = sample.map_points[sample.map_points.size() - sample.ranges.size()];
  Waypoint waypoints[4] = {waypoint_at(first_base), {}, {}, waypoint_at(first_base)};
  append(out, waypoints);
  TargetSlot slots[2]{};
  slots[0].tag = 1;
  slots[1].tag = 2;
  append(out, slots);
  append_word(out, kSkipLength);
  out.append(kSkipLength, '\0');
  append_word(out, 0);
  append_word(out, 0);
  return out;
}

std::string range_file_bytes(const SampleWorld& sample) {
  std::string out;
  append_word(out, static_cast<int16_t>(sample.ranges.size()));
  for (size_t r = 0; r < 16; ++r) {
    const bool used = r < sample.ranges.size();
    out.push_back(used ? static_cast<char>(sample.ranges[r].first_row) : '\0');
    out.push_back(used ? static_cast<char>(sample.ranges[r].last_row) : '\0');
  }
  for (const SampleRange& range : sample.ranges) {
    for (int y = range.first_row; y <= range.last_row; ++y) {
      uint8_t mask[32] = {};
      for (int x = 0; x < kMapSide; ++x) {
        if (range.cells.test(cell_number(x, y)))
          mask[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
      append(out, mask);
    }
  }
  return out;
}

std::string site_file_bytes(const SampleWorld& sample) {
  std::string out;
  append_word(out, static_cast<int16_t>(sample.sites.size()));
  for (const Site& site : sample.sites) append(out, site);
  return out;
}

// last_group -1 names no group, so the first historical run may draw any.
std::string real_mission_file_bytes(const SampleWorld& sample) {
  RealMissionHeader header{static_cast<int16_t>(sample.real_mission_groups.size()), -1, 0};
  for (const auto& group : sample.real_mission_groups) {
    header.record_total = static_cast<int16_t>(header.record_total + group.size());
  }
  std::string out;
  append(out, header);
  for (const auto& group : sample.real_mission_groups) {
    append_word(out, static_cast<int16_t>(group.size()));
  }
  for (const auto& group : sample.real_mission_groups) {
    for (const MissionRecord& record : group) append(out, record);
  }
  return out;
}

// Each line gives a period; the text after the number is ignored by the
// generator and tells a reader which list it is.
std::string balance_file_bytes(const SampleWorld& sample) {
  std::string out;
  for (int i = 0; i < 11; ++i) {
    out += std::to_string(sample.balance[i]) + "   list " + std::to_string(i) + ": " +
           sample_category_name(i) + "\r\n";
  }
  return out;
}

}  // namespace kit

}  // namespace mg
