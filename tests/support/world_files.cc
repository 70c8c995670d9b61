/*
 * Builds the files of a small world as byte strings in memory, puts them into a temporary
 * directory and can load them back through the program's own readers. Sites, ranges, map points
 * and missions are turned into bytes by word() and bytes_of(), and the file builders join these in
 * the order of the file. WorldFiles::write() stores the four files of a world under one name, and
 * load_world_files() reads the same four. A TempDir owns its directory from construction to
 * destruction, so paths into it are good only while it lives.
 */
#include "support/world_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "base/directory_files.h"
#include "support/run_outcome.h"
#include "world/range_file.h"
#include "world/site_file.h"
#include "world/theatre_file.h"
#include "world/world_map_file.h"

namespace mg {

// A fresh name until one is free (create_directory makes only a directory
// that was not there); mkdtemp is POSIX's alone.
TempDir::TempDir() {
  // The counter keeps names apart between threads of one process, the random number between
  // processes.
  static std::atomic<uint64_t> count{0};
  std::random_device random;
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name =
        "missiongen-" + std::to_string(random()) + "-" + std::to_string(++count);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    // False means the name was taken, and the loop tries another; other errors throw at once.
    if (std::filesystem::create_directory(path)) {
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
      path_ = path.string();
      return;
    }
  }
  throw std::runtime_error("no fresh temporary directory");
}

// Both calls take an error code because an exception must not leave a destructor. The permissions
// come first, since the entries of a directory cannot be removed without access to it.
TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave directories without permissions behind.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

// Replaces the former content. Binary mode keeps Windows from turning line feeds into two bytes.
void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(file(name), std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string; exists() tells the two cases apart.
std::string TempDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::exists(const std::string& name) const {
  struct stat info {};
  return stat(file(name).c_str(), &info) == 0;
}

// Also takes a directory with all it holds, and an absent name is no error.
void TempDir::remove(const std::string& name) const {
  std::filesystem::remove_all(file(name));
}

void TempDir::make_directory(const std::string& name) const {
  std::filesystem::create_directory(file(name));
}

std::vector<std::string> TempDir::names() const {
  std::vector<std::string> result;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    const std::string name = entry.path().filename().string();
    if (!is_lock_file(name)) result.push_back(name);
  }
  // Directory iteration has no fixed order, so sorting lets tests compare the list directly.
  std::sort(result.begin(), result.end());
  return result;
}

std::string word(int16_t value) {
  return bytes_of(value);
}

Site make_site(uint8_t stmp, uint8_t group, uint16_t kind_bits) {
  Site site{};
  site.stmp = stmp;
  site.group = group;
  site.kind_bits = kind_bits;
  return site;
}

std::string site_file(const std::vector<Site>& sites) {
  std::string bytes = word(static_cast<int16_t>(sites.size()));
  for (const Site& site : sites) bytes += bytes_of(site);
  return bytes;
}

// Both rows are included: add(0, 3) makes four masks of 32 bytes, one bit for each of 256 columns.
// The returned index is what set() and fill() take; last must not lie below first.
int RangeFile::add(uint8_t first, uint8_t last) {
  ranges_.push_back(
      {first, last, std::vector<std::string>(last - first + 1, std::string(32, '\0'))});
  return static_cast<int>(ranges_.size()) - 1;
}

// The row is counted from the top of the map, not of the range, and at() throws for one outside
// the range. The column is not checked and must be 0 to 255.
RangeFile& RangeFile::set(int range, int x, int y) {
  Range& r = ranges_.at(range);
  std::string& mask = r.masks.at(y - r.first);
  // The highest bit is the leftmost column: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
  mask[x / 8] = static_cast<char>(mask[x / 8] | (0x80 >> (x % 8)));
  return *this;
}

RangeFile& RangeFile::fill(int range) {
  for (std::string& mask : ranges_.at(range).masks) mask.assign(32, '\xFF');
  return *this;
}

RangeFile& RangeFile::set_block(int range, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) set(range, x, y);
  }
  return *this;
}

// The count word and a table of 16 row pairs, unused ones zero, always take 34 bytes; the masks
// follow range by range. Ranges of two rows each thus give 34 + 2 * 2 * 32 = 162 bytes for two of
// them. Keep to at most 16 ranges, as the table has no room for more.
std::string RangeFile::bytes() const {
  std::string out = word(static_cast<int16_t>(ranges_.size()));
  for (size_t r = 0; r < 16; ++r) {
    out.push_back(r < ranges_.size() ? static_cast<char>(ranges_[r].first) : '\0');
    out.push_back(r < ranges_.size() ? static_cast<char>(ranges_[r].last) : '\0');
  }
  for (const Range& r : ranges_) {
    for (const std::string& mask : r.masks) out += mask;
  }
  return out;
}

MapFile& MapFile::fill_rows(int first_row, int last_row, uint8_t value) {
  for (int y = first_row; y <= last_row; ++y) {
    for (int x = 0; x < 256; ++x) set(x, y, value);
  }
  return *this;
}

MapPoint map_point(int16_t x, int16_t y) {
  MapPoint point{};
  point.x = x;
  point.y = y;
  return point;
}

// Everything in the waypoints and slots is zero but the two tags.
std::string theatre_file(const std::vector<MapPoint>& points, int16_t tag0, int16_t tag1) {
  const Waypoint waypoints[4]{};
  TargetSlot slots[2]{};
  slots[0].tag = tag0;
  slots[1].tag = tag1;
  return theatre_file(points, waypoints, slots);
}

// The array references fix the numbers at four waypoints and two slots, and keep the arrays from
// decaying to pointers before bytes_of() sees them.
std::string theatre_file(const std::vector<MapPoint>& points, const Waypoint (&waypoints)[4],
                         const TargetSlot (&slots)[2]) {
  std::string out = word(static_cast<int16_t>(points.size())) + word(0) + word(0);
  for (const MapPoint& point : points) out += bytes_of(point);
  out += word(0);  // no skipped records
  out += bytes_of(waypoints);
  out += bytes_of(slots);
  out += word(0) + word(0) + word(0);
  return out;
}

// Groups of two and three missions give the words 2, last_group and 5, then the sizes 2 and 3,
// then five records in group order. last_group lies at bytes 2 and 3.
std::string real_mission_file(int16_t last_group,
                              const std::vector<std::vector<MissionRecord>>& groups) {
  std::string sizes;
  std::string records;
  int16_t total = 0;
  for (const std::vector<MissionRecord>& group : groups) {
    sizes += word(static_cast<int16_t>(group.size()));
    for (const MissionRecord& record : group) records += bytes_of(record);
    total = static_cast<int16_t>(total + group.size());
  }
  return word(static_cast<int16_t>(groups.size())) + word(last_group) + word(total) + sizes +
         records;
}

MissionRecord mission_record(int16_t range_number, int16_t x, int16_t y) {
  return MissionRecord{range_number, x, y};
}

// Works on its own copy, so the caller's bytes stay as they were. Both bytes must already exist:
// at the last byte the string would grow by one, and past the end replace() throws.
std::string with_word(std::string bytes, size_t offset, int16_t value) {
  bytes.replace(offset, 2, word(value));
  return bytes;
}

void WorldFiles::write(const TempDir& dir, const std::string& name) const {
  dir.write(name + ".dat", theatre);
  dir.write(name + ".wld", map.bytes());
  dir.write(name + ".mis", site_file(sites));
  dir.write(name + ".rng", ranges.bytes());
}

// Each of the three tile codes stands on exactly one map cell, and all three cells lie in rows 0
// to 3, which the single range covers in full.
WorldFiles small_free_world() {
  WorldFiles files;
  files.theatre = theatre_file({map_point(100, 200)});
  files.sites = {make_site(40, 1), make_site(41, 1), make_site(42, 1)};
  files.map.set(10, 1, 40).set(20, 2, 41).set(30, 3, 42);
  files.ranges.fill(files.ranges.add(0, 3));
  return files;
}

std::unique_ptr<RunState> load_world_files(const TempDir& dir, const std::string& name) {
  auto state = std::make_unique<RunState>();
  DirectoryFiles files(dir.path());
  // Reading stops at the first file that fails, and the result is then null.
  const bool loaded = read_theatre_data(files, name + ".dat", state->theatre).ok() &&
                      read_world_map(files, name + ".wld", state->map).ok() &&
                      read_site_file(files, name + ".mis", state->sites).ok() &&
                      read_range_file(files, name + ".rng", state->ranges).ok();
  // The move is needed because the conditional expression would otherwise copy the unique_ptr,
  // which does not compile.
  return loaded ? std::move(state) : nullptr;
}

}  // namespace mg
