// Fields of a "missions.qvr" read back from its bytes.
#pragma once

#include <cstdint>
#include <string>

#include "model/records.h"

namespace mg {

inline uint16_t u16_at(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes.at(offset)) |
                               static_cast<uint8_t>(bytes.at(offset + 1)) << 8);
}

template <typename Record>
Record record_at(const std::string& bytes, size_t offset) {
  Record record{};
  bytes.copy(reinterpret_cast<char*>(&record), sizeof record, offset);
  return record;
}

inline Waypoint mission_waypoint(const std::string& bytes, int k) {
  return record_at<Waypoint>(bytes, 100 + 12 * k);
}
inline TargetSlot mission_slot(const std::string& bytes, int k) {
  return record_at<TargetSlot>(bytes, 148 + 14 * k);
}
inline Site mission_site(const std::string& bytes, int k) {
  return record_at<Site>(bytes, 190 + 158 * k);
}

// World names of one, two, three and more characters, and the bytes they
// give at offsets 0 to 1 and 6 to 9 of the mission file.
struct WorldNameBytes {
  const char* name;
  std::string at_0;
  std::string at_6;
};
inline const WorldNameBytes kWorldNameBytes[] = {
    {"a", std::string("a\0", 2), std::string("a\0\0\0", 4)},
    {"ab", "ab", std::string("ab\0\0", 4)},
    {"abc", "ab", std::string("abc\0", 4)},
    {"abcdefg", "ab", std::string("abc\0", 4)},
};

}  // namespace mg
