// Everything one run holds in memory. The loaders fill the parts, the
// selection paths write their choices into them and the mission writer
// serialises them; records refer to each other by index.
#pragma once

#include "base/random.h"
#include "model/campaign_state.h"
#include "model/range_set.h"
#include "model/site_table.h"
#include "model/theatre.h"
#include "model/world_map.h"

namespace mg {

struct RunState {
  WorldMap map;
  SiteTable sites;
  Theatre theatre;
  RangeSet ranges;
  CampaignState campaign;
  Random rng;
};

}  // namespace mg
