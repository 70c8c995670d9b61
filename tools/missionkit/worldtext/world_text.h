// A world as its files hold it, field by field: what the YAML and the map
// picture show, and every byte the generator passes over, so that the files
// written back from it are the files it was read from.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "historical/real_mission_file.h"
#include "model/records.h"
#include "model/units.h"

namespace mg {

namespace kit {

// <world>.dat. A negative skip_length moves back, so the two last words are
// then earlier bytes of the file and last_words is not used.
struct TheatreText {
  std::vector<MapPoint> map_points;
  Waypoint waypoints[4] = {};
  TargetSlot target_slots[2] = {};
  int16_t words_after_count[2] = {};
  int16_t skipped_record_count = 0;
  std::string skipped_records;  // (skipped_record_count * 38) modulo 65536 bytes
  int16_t skip_length = 0;
  std::string skipped_bytes;  // skip_length bytes when it is positive
  int16_t last_words[2] = {};
  std::string trailing_bytes;
  // Set when the file ends before its last field: what lies past it reads
  // as 0 and must be 0.
  std::optional<uint64_t> file_length;
};

// <world>.wld: the first 65,536 bytes are the cells.
struct MapText {
  std::vector<uint8_t> cells = std::vector<uint8_t>(kMapCells, 0);
  std::string trailing_bytes;
  std::optional<uint64_t> file_length;  // a file shorter than the map
};

// <world>.mis.
struct SitesText {
  std::vector<Site> sites;
  std::string trailing_bytes;
};

struct RangeText {
  uint8_t first_row = 0;
  uint8_t last_row = 0;
  std::vector<uint8_t> masks;  // 32 bytes for each row from first_row to last_row
};

// <world>.rng.
struct RangesText {
  std::vector<RangeText> ranges;
  std::string unused_row_pairs;  // the row pairs of ranges count to 15
  std::string trailing_bytes;
};

// <world>.rel.
struct RealMissionsText {
  int16_t last_group = 0;
  int16_t record_total = 0;
  std::vector<std::vector<MissionRecord>> groups;
  std::string trailing_bytes;
};

// balance.cmp, text the generator reads eleven numbers from.
struct BalanceText {
  std::string bytes;
};

struct WorldText {
  std::optional<TheatreText> theatre;  // the one world file a world may lack
  MapText map;
  SitesText sites;
  RangesText ranges;
  std::optional<RealMissionsText> real_missions;
  std::optional<BalanceText> balance;
  // ds.sav, which every historical run copies over ds.wld; it has the
  // layout of a map.
  std::optional<MapText> saved_map;
};

// The bytes of each file, as the generator reads them.
struct WorldBytes {
  std::optional<std::string> theatre;
  std::string map;
  std::string sites;
  std::string ranges;
  std::optional<std::string> real_missions;
  std::optional<std::string> balance;
  std::optional<std::string> saved_map;

  bool operator==(const WorldBytes&) const = default;
};

// The sum of the group sizes, which record_total equals in a well-formed file.
int record_sum(const RealMissionsText& real_missions);

// (count * 38) modulo 65536: the skip is an unsigned 16-bit byte count.
inline size_t skipped_record_bytes(int16_t count) {
  return static_cast<uint16_t>(count * 38);
}

}  // namespace kit

}  // namespace mg
