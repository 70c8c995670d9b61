// Small world files written in code, so each test shows the few bytes that
// matter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/records.h"
#include "historical/real_mission_file.h"

// A scratch directory, removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  std::vector<std::string> names() const;  // sorted

 private:
  std::string path_;
};

template <typename T>
std::string bytes_of(const T& value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}
std::string word(int16_t value);

Site make_site(uint8_t stmp, uint8_t group, uint16_t kind_bits = 0);

// <world>.mis: the count, then the records.
std::string site_file(const std::vector<Site>& sites);

// <world>.wld: 65,536 bytes of terrain 0 with the given cells set.
class WorldMap {
 public:
  WorldMap() : bytes_(65536, '\0') {}
  WorldMap& set(int x, int y, uint8_t value) {
    bytes_[y * 256 + x] = static_cast<char>(value);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// <world>.rng: ranges of rows, cells set one by one.
class RangeFile {
 public:
  int add(uint8_t first, uint8_t last);
  RangeFile& set(int range, int x, int y);
  std::string bytes() const;

 private:
  struct Range {
    uint8_t first, last;
    std::vector<std::string> masks;
  };
  std::vector<Range> ranges_;
};

// <world>.dat with the given map points, zero waypoints and target slots
// except the two slot tags.
std::string theatre_file(const std::vector<MapPoint>& points, int16_t tag0 = 0, int16_t tag1 = 0);
// <world>.dat with the given map points, initial waypoints and first two
// target slots.
std::string theatre_file(const std::vector<MapPoint>& points, const Waypoint (&waypoints)[4],
                         const TargetSlot (&slots)[2]);
MapPoint map_point(int16_t x, int16_t y);

// <world>.rel: the groups in order, each a list of records; the count, the
// record total and the size table follow from them.
std::string real_mission_file(int16_t last_group,
                              const std::vector<std::vector<MissionRecord>>& groups);
MissionRecord mission_record(int16_t range_number, int16_t x, int16_t y);

// The bytes with the little-endian word at offset replaced, to spoil one
// field of a well-formed file.
std::string with_word(std::string bytes, size_t offset, int16_t value);
