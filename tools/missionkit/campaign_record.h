// The fixed head of the campaign file <world><campaign>.cmp; the list blocks
// follow it, list 0's list_counts[0] entries first.
#pragma once

#include <cstdint>

#include "driver/records.h"

namespace kit {

#pragma pack(push, 1)
struct CampaignHeader {
  char theatre_name[80];  // "<world>.dat", NUL bytes after it
  int16_t entry_total;
  int16_t objective_issued;
  int16_t mission_number;
  uint16_t creation_seed;
  char theatre_short_name[12];
  int16_t balance[11];
  int16_t rotation[11];
  int16_t list_counts[11];
  ListEntry objective;
};
#pragma pack(pop)
static_assert(sizeof(CampaignHeader) == 170);

}  // namespace kit
