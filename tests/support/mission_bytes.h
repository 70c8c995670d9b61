// Fields of a "missions.qvr" read back from its bytes.
#pragma once

#include <cstdint>
#include <string>

#include "driver/records.h"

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
