/*
 * Turns the raw files of a world into their fields and back, and asks the generator's own readers
 * whether they accept the files. decode_world calls reader_problem first, and the decoders lean on
 * that, since they take counts from the bytes without testing them. Each decoder has an encoder
 * that writes the same fields in the same order, so a change to one needs its match in the other.
 * Records are copied as they lie in memory, which makes the layout of the structs part of the file
 * format. Bytes outside the known fields travel in members such as trailing_bytes, and file_length
 * marks a file that ends early.
 */
#include "missionkit/worldtext/world_bytes.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/memory_files.h"
#include "campaign/balance_file.h"
#include "missionkit/kit/failures.h"
#include "model/range_set.h"
#include "model/run_state.h"
#include "model/site_table.h"
#include "model/theatre.h"
#include "model/world_map.h"
#include "world/range_file.h"
#include "world/site_file.h"
#include "world/theatre_file.h"
#include "world/world_files.h"
#include "world/world_map_file.h"

namespace mg {

namespace kit {

namespace {

// The furthest a theatre data file's fields can reach: the count and two
// words, 110 map points, the skip word, 65,535 skipped bytes, waypoints and
// slots, the skip length, 32,767 bytes and the two last words.
constexpr size_t kTheatreLayoutLimit = 6 + 10 * kMaxMapPoints + 2 + 65535 + 48 + 28 + 2 + 32767 + 4;

// Reads fields one after another. The readers have accepted the bytes, so
// they are long enough; should a count read from them reach past the end
// all the same, what lies there reads as missing bytes and zeros.
class Fields {
 public:
  // Only a view is held, so the string behind it must outlive this object and the views that take
  // returns.
  explicit Fields(std::string_view bytes) : bytes_(bytes) {}
  // The position moves by the full size even when fewer bytes are left. At 8 of 10 bytes, take(4)
  // returns 2 bytes and at() is then 12.
  std::string_view take(size_t size) {
    const std::string_view part = bytes_.substr(std::min(at_, bytes_.size()), size);
    at_ += size;
    return part;
  }
  template <typename T>
  T record() {
    // The value starts as zeros, so a short part leaves its last bytes 0. Copying also spares the
    // fields from having to be aligned in the file.
    T value{};
    const std::string_view part = take(sizeof value);
    std::memcpy(&value, part.data(), part.size());
    return value;
  }
  size_t at() const { return at_; }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

template <typename T>
void append(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void append_word(std::string& out, int16_t value) {
  append(out, value);
}

// A file that ends before its fields is read as if zeros followed.
TheatreText decode_theatre(const std::string& file) {
  // With zeros up to the longest possible layout, every field can be taken at its full length, and
  // the lengths stored beside the bytes stay true for a short file too.
  std::string padded = file;
  padded.resize(std::max(file.size(), kTheatreLayoutLimit), '\0');
  Fields fields(padded);
  TheatreText theatre;
  const int16_t count = fields.record<int16_t>();
  for (int16_t& word : theatre.words_after_count) word = fields.record<int16_t>();
  for (int i = 0; i < count; ++i) theatre.map_points.push_back(fields.record<MapPoint>());
  theatre.skipped_record_count = fields.record<int16_t>();
  // The byte count wraps at 65,536: 2000 records make 76,000 bytes, of which 10,464 are skipped.
  theatre.skipped_records = fields.take(skipped_record_bytes(theatre.skipped_record_count));
  for (Waypoint& waypoint : theatre.waypoints) waypoint = fields.record<Waypoint>();
  for (TargetSlot& slot : theatre.target_slots) slot = fields.record<TargetSlot>();
  theatre.skip_length = fields.record<int16_t>();
  // After a negative length nothing more is taken, so whatever follows the length word ends up in
  // trailing_bytes.
  if (theatre.skip_length >= 0) {
    theatre.skipped_bytes = fields.take(static_cast<size_t>(theatre.skip_length));
    for (int16_t& word : theatre.last_words) word = fields.record<int16_t>();
  }
  // The size of the file itself counts here, not that of the padded copy. A file of 100 bytes ends
  // before its fields do, so its length is kept for theatre_bytes to cut the zeros off again; a
  // file that ends exactly with its fields gets no length and no trailing bytes.
  if (file.size() < fields.at()) {
    theatre.file_length = file.size();
  } else {
    theatre.trailing_bytes = file.substr(fields.at());
  }
  return theatre;
}

// The cells start as zeros, so a file of 60,000 bytes leaves the last 5,536 cells 0 and sets
// file_length to 60,000. A longer file keeps its surplus in trailing_bytes.
MapText decode_map(const std::string& file) {
  MapText map;
  std::memcpy(map.cells.data(), file.data(), std::min(file.size(), map.cells.size()));
  if (file.size() < map.cells.size()) {
    map.file_length = file.size();
  } else {
    map.trailing_bytes = file.substr(map.cells.size());
  }
  return map;
}

SitesText decode_sites(const std::string& file) {
  Fields fields(file);
  SitesText sites;
  const int16_t count = fields.record<int16_t>();
  for (int i = 0; i < count; ++i) sites.sites.push_back(fields.record<Site>());
  sites.trailing_bytes = file.substr(fields.at());
  return sites;
}

// The row pairs of all ranges come first and the masks after them, hence two passes over the same
// list: the second needs the rows read by the first.
RangesText decode_ranges(const std::string& file) {
  Fields fields(file);
  RangesText ranges;
  const int16_t count = fields.record<int16_t>();
  ranges.ranges.resize(static_cast<size_t>(count));
  for (RangeText& range : ranges.ranges) {
    range.first_row = fields.record<uint8_t>();
    range.last_row = fields.record<uint8_t>();
  }
  // The header has a fixed size whatever the count. Three ranges use 2 + 6 = 8 bytes of it, and
  // the rest must be taken here for the masks to start at the right place.
  ranges.unused_row_pairs = fields.take(kRangeHeaderBytes - fields.at());
  for (RangeText& range : ranges.ranges) {
    // Both rows are included: rows 10 to 12 give 3 masks of 32 bytes, 96 in all. last_row must not
    // lie before first_row, or the size would go wrong.
    const std::string_view masks =
        fields.take(static_cast<size_t>(range.last_row - range.first_row + 1) * kMaskBytes);
    range.masks.assign(masks.begin(), masks.end());
  }
  ranges.trailing_bytes = file.substr(fields.at());
  return ranges;
}

// All group sizes stand before the first record, so they are collected before any group is filled.
// record_total is kept as the file gives it, even where the groups add up to something else.
RealMissionsText decode_real_missions(const std::string& file) {
  Fields fields(file);
  RealMissionsText real_missions;
  const auto header = fields.record<RealMissionHeader>();
  real_missions.last_group = header.last_group;
  real_missions.record_total = header.record_total;
  std::vector<int16_t> sizes;
  for (int g = 0; g < header.group_count; ++g) sizes.push_back(fields.record<int16_t>());
  for (int16_t size : sizes) {
    std::vector<MissionRecord>& group = real_missions.groups.emplace_back();
    for (int k = 0; k < size; ++k) group.push_back(fields.record<MissionRecord>());
  }
  real_missions.trailing_bytes = file.substr(fields.at());
  return real_missions;
}

}  // namespace

int record_sum(const RealMissionsText& real_missions) {
  int sum = 0;
  for (const auto& group : real_missions.groups) sum += static_cast<int>(group.size());
  return sum;
}

// The files are put into a store in memory, so the real readers run without touching the disk.
// Only kBadData counts as a refusal; any other status is passed over. The saved map is not looked
// at.
std::optional<ReaderProblem> reader_problem(const WorldBytes& bytes, const WorldFileNames& names) {
  MemoryFiles files;
  if (bytes.theatre) files.write(names.theatre, *bytes.theatre);
  files.write(names.map, bytes.map);
  files.write(names.sites, bytes.sites);
  files.write(names.ranges, bytes.ranges);
  // Too big for the stack.
  const auto state = std::make_unique<RunState>();
  const WorldFileReads reads =
      read_each_world_file(files, {names.theatre, names.map, names.sites, names.ranges}, *state);
  // The order decides which file is named when several are bad.
  const std::pair<const std::string*, const Status*> loads[] = {
      {&names.theatre, &reads.theatre},
      {&names.map, &reads.map},
      {&names.sites, &reads.sites},
      {&names.ranges, &reads.ranges},
  };
  for (const auto& [name, status] : loads) {
    if (status->code() == Code::kBadData) return ReaderProblem{*name, status->failure().message};
  }
  // This parser needs the range count and the theatre that the loads above left in state, so it
  // cannot run before them.
  if (bytes.real_missions) {
    RealMission mission{};
    const Status status = parse_real_mission_file(
        std::string_view(*bytes.real_missions).substr(0, kRealMissionFileLimit),
        names.real_missions, state->ranges.count, state->theatre, mission);
    if (status.code() == Code::kBadData) {
      return ReaderProblem{names.real_missions, status.failure().message};
    }
  }
  // The numbers read are dropped; only the status matters, as the text itself is what the world
  // keeps.
  if (bytes.balance) {
    int16_t balance[kListCount] = {};
    const Status status = parse_balance_file(*bytes.balance, balance);
    if (status.code() == Code::kBadData)
      return ReaderProblem{names.balance, status.failure().message};
  }
  return std::nullopt;
}

// Files that are absent stay absent in the result. The saved map has not been through
// reader_problem, but decode_map takes a file of any length.
Result<WorldText> decode_world(const WorldBytes& bytes, const WorldFileNames& names) {
  if (const std::optional<ReaderProblem> problem = reader_problem(bytes, names)) {
    return work_failure(problem->problem);
  }
  WorldText world;
  if (bytes.theatre) world.theatre = decode_theatre(*bytes.theatre);
  world.map = decode_map(bytes.map);
  world.sites = decode_sites(bytes.sites);
  world.ranges = decode_ranges(bytes.ranges);
  if (bytes.real_missions) world.real_missions = decode_real_missions(*bytes.real_missions);
  if (bytes.balance) world.balance = BalanceText{*bytes.balance};
  if (bytes.saved_map) world.saved_map = decode_map(*bytes.saved_map);
  return world;
}

// The count is taken from the list, while the other lengths are written as stored, so
// skipped_records and skipped_bytes must have the sizes that their count and length word call for.
std::string theatre_bytes(const TheatreText& theatre) {
  std::string out;
  append_word(out, static_cast<int16_t>(theatre.map_points.size()));
  append(out, theatre.words_after_count);
  for (const MapPoint& point : theatre.map_points) append(out, point);
  append_word(out, theatre.skipped_record_count);
  out += theatre.skipped_records;
  append(out, theatre.waypoints);
  append(out, theatre.target_slots);
  append_word(out, theatre.skip_length);
  if (theatre.skip_length >= 0) {
    out += theatre.skipped_bytes;
    append(out, theatre.last_words);
  }
  out += theatre.trailing_bytes;
  // Cuts off the zeros that decode_theatre added to a file that ended early.
  if (theatre.file_length) out.resize(*theatre.file_length);
  return out;
}

std::string map_bytes(const MapText& map) {
  std::string out(map.cells.begin(), map.cells.end());
  out += map.trailing_bytes;
  if (map.file_length) out.resize(*map.file_length);
  return out;
}

std::string site_file_bytes(const SitesText& sites) {
  std::string out;
  append_word(out, static_cast<int16_t>(sites.sites.size()));
  for (const Site& site : sites.sites) append(out, site);
  return out + sites.trailing_bytes;
}

// The row pairs and unused_row_pairs together must fill the header to kRangeHeaderBytes, or a
// reader would look for the masks in the wrong place.
std::string range_file_bytes(const RangesText& ranges) {
  std::string out;
  append_word(out, static_cast<int16_t>(ranges.ranges.size()));
  for (const RangeText& range : ranges.ranges) {
    append(out, range.first_row);
    append(out, range.last_row);
  }
  out += ranges.unused_row_pairs;
  for (const RangeText& range : ranges.ranges) out.append(range.masks.begin(), range.masks.end());
  return out + ranges.trailing_bytes;
}

// The group count and sizes come from the lists, but last_group and record_total are written as
// held, so a total that disagrees with record_sum survives the round trip.
std::string real_mission_bytes(const RealMissionsText& real_missions) {
  std::string out;
  append(out, RealMissionHeader{static_cast<int16_t>(real_missions.groups.size()),
                                real_missions.last_group, real_missions.record_total});
  for (const auto& group : real_missions.groups) {
    append_word(out, static_cast<int16_t>(group.size()));
  }
  for (const auto& group : real_missions.groups) {
    for (const MissionRecord& record : group) append(out, record);
  }
  return out + real_missions.trailing_bytes;
}

// No check is made here; import_text hands the result to reader_problem afterwards.
WorldBytes encode_world(const WorldText& world) {
  WorldBytes bytes;
  if (world.theatre) bytes.theatre = theatre_bytes(*world.theatre);
  bytes.map = map_bytes(world.map);
  bytes.sites = site_file_bytes(world.sites);
  bytes.ranges = range_file_bytes(world.ranges);
  if (world.real_missions) bytes.real_missions = real_mission_bytes(*world.real_missions);
  if (world.balance) bytes.balance = world.balance->bytes;
  if (world.saved_map) bytes.saved_map = map_bytes(*world.saved_map);
  return bytes;
}

}  // namespace kit

}  // namespace mg
