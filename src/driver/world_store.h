// The world store: the single in-memory model of one run. The loaders fill
// it, the selection paths write their choices into it and the mission writer
// serialises it. Records refer to each other by index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/random.h"
#include "driver/records.h"
#include "driver/units.h"

constexpr int kMaxSites = 100;
constexpr int kMaxMapPoints = 110;
constexpr int kMaxRanges = 16;
constexpr int kMaxMaskRows = 2047;
constexpr int kListCount = 11;
constexpr int kListCapacity = 100;
constexpr int kTextBufferSize = 80;

#pragma pack(push, 1)
struct RangeRows {
  uint8_t first;
  uint8_t last;
};
#pragma pack(pop)
static_assert(sizeof(RangeRows) == 2);

struct ListCursor {
  int16_t category;
  int16_t index;
};

struct WorldStore {
  uint8_t world_map[kMapCells];  // cell (x, y) at y * 256 + x

  int16_t site_count;
  Site site_table[kMaxSites];  // sorted by stmp

  int16_t map_point_count;
  MapPoint map_points[kMaxMapPoints];
  Waypoint waypoints[4];       // takeoff base, primary, secondary, landing base
  TargetSlot target_slots[3];  // primary, secondary, tertiary

  int16_t range_count;
  RangeRows range_rows[kMaxRanges];
  int16_t range_row_counts[kMaxRanges];
  std::vector<uint8_t> range_bits;  // 32 bytes per mask row, in file order

  ListEntry campaign_lists[kListCount][kListCapacity];
  int16_t list_counts[kListCount];
  int16_t balance[kListCount];
  int16_t rotation[kListCount];
  ListEntry objective;
  int16_t objective_issued;
  int16_t mission_number;
  ListCursor list_cursor;

  char text_buffer[kTextBufferSize];
  std::vector<std::string> saved_argv;
  Random rng;

  // Derived from the range file once it is loaded, so that range tests inside
  // full-map scans cost one lookup.
  int16_t range_first_mask[kMaxRanges];  // mask number of each range's first row
  int8_t cell_range[kMapCells];          // range_of_cell of every cell
};

extern WorldStore world;

// Starts a run (or a test) from the all-zero store with its initial values.
void reset_world_store();

// Row g - 1 is the mission file's four header bytes for group g.
extern const uint8_t group_table[6][4];
