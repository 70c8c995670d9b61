// A record of the losses file <world><campaign>.exp, which the simulation
// writes between campaign missions: a record count (uint16), then the records.
#pragma once

#include <cstdint>

namespace kit {

#pragma pack(push, 1)
struct LossRecord {
  uint8_t cell_x;
  uint8_t cell_y;
  int16_t element_number;  // element_id of the destroyed element - 1
  uint16_t unused;
};
#pragma pack(pop)
static_assert(sizeof(LossRecord) == 6);

}  // namespace kit
