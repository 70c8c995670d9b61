// Small world files written in code, so each test shows the few bytes that
// matter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "historical/real_mission_file.h"
#include "model/records.h"
#include "model/run_state.h"

namespace mg {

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
  void remove(const std::string& name) const;
  void make_directory(const std::string& name) const;
  std::vector<std::string> names() const;  // sorted, without the lock file (run_outcome.h)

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
class MapFile {
 public:
  MapFile() : bytes_(65536, '\0') {}
  MapFile& set(int x, int y, uint8_t value) {
    bytes_[y * 256 + x] = static_cast<char>(value);
    return *this;
  }
  // Every cell of rows first_row to last_row.
  MapFile& fill_rows(int first_row, int last_row, uint8_t value);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// <world>.rng: ranges of rows, cells set one by one.
class RangeFile {
 public:
  int add(uint8_t first, uint8_t last);
  RangeFile& set(int range, int x, int y);
  // Every cell of columns x0 to x1 and rows y0 to y1.
  RangeFile& set_block(int range, int x0, int y0, int x1, int y1);
  // Every cell of the range's rows.
  RangeFile& fill(int range);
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

// The four world files of one world, written under one name.
struct WorldFiles {
  std::string theatre = theatre_file({});
  MapFile map;
  std::vector<Site> sites;
  RangeFile ranges;

  void write(const TempDir& dir, const std::string& name) const;
};

// A world on which a free mission completes in a few draws: sites 40, 41 and
// 42 of group 1 on cells (10, 1), (20, 2) and (30, 3) of range 0, rows 0 to
// 3; one map point, the home base.
WorldFiles small_free_world();

// Reads the four files of name into a fresh run state through the readers
// of the generator. Null when a reader refused a file.
std::unique_ptr<RunState> load_world_files(const TempDir& dir, const std::string& name);

}  // namespace mg
