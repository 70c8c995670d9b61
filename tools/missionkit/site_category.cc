// Stands in for the generator's own site_category until campaign creation
// lands in missiongen_core.
#include "missionkit/site_category.h"

namespace kit {

int16_t site_category(uint16_t kind_bits) {
  for (int16_t bit = 14; bit >= 0; --bit) {
    if (kind_bits & (1u << bit)) return bit;
  }
  return 0;
}

}  // namespace kit
