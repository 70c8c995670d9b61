// The five records that are also file formats. In memory they keep their
// packed little-endian file layouts, so a file is read into them and written
// from them byte for byte.
#pragma once

#include <cstdint>

namespace mg {

#pragma pack(push, 1)

// One element of a site: element_id 0 ends a site's list; the other six
// bytes are carried unchanged.
struct Element {
  int16_t element_id;
  uint8_t rest[6];
};

// A possible target: a record of the site file and of the mission file.
struct Site {
  uint8_t stmp;        // tile code on the world map
  uint8_t group;       // targets of one mission share it; row of group_table (1 to 6)
  uint16_t kind_bits;  // bit 15: objective candidate; bits 0 to 14: category bits
  Element elements[10];
  int16_t aux_word;  // only tested for zero when the site is marked
  int16_t offset_x;  // position inside the cell, fine units
  int16_t offset_y;
  uint16_t cell;       // y * 256 + x of the cell where the site was last placed
  uint16_t mark_bits;  // 0x4000 chosen in this run, 0x2000 chosen while aux_word was 0
  uint8_t tail[64];
};

// A point of the theatre data file, in coarse units; the last range_count of
// them are the home bases.
struct MapPoint {
  int16_t x;
  int16_t y;
  uint8_t rest[6];
};

struct Waypoint {
  int16_t x;  // coarse units
  int16_t y;
  int32_t fine_x;
  int32_t fine_y;
};

struct TargetSlot {
  int16_t tag;
  int16_t site_index;
  int16_t base_index;
  int32_t fine_x;
  int32_t fine_y;
};

// An entry of a campaign list; site_index -1 means struck.
struct ListEntry {
  int16_t site_index;
  uint8_t cell_x;
  uint8_t cell_y;
};

#pragma pack(pop)

static_assert(sizeof(Element) == 8);
static_assert(sizeof(Site) == 158);
static_assert(sizeof(MapPoint) == 10);
static_assert(sizeof(Waypoint) == 12);
static_assert(sizeof(TargetSlot) == 14);
static_assert(sizeof(ListEntry) == 4);

inline bool is_struck(const ListEntry& entry) {
  return entry.site_index < 0;
}

}  // namespace mg
