// The sites as loaded from the site file, sorted by tile code. The selection
// paths write each chosen site's cell and marks into its record.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace mg {

constexpr int kMaxSites = 100;
constexpr int16_t kNoSite = -1;

struct SiteTable {
  int16_t count = 0;
  Site sites[kMaxSites] = {};

  Site& operator[](int16_t i) { return sites[i]; }
  const Site& operator[](int16_t i) const { return sites[i]; }
};

}  // namespace mg
