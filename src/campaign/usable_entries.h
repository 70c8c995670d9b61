// How many entries of a campaign's lists are still usable: not struck by
// this run, nor destroyed in an earlier one.
#pragma once

#include <cstdint>

#include "model/campaign_state.h"

namespace mg {

// The usable entries of list c.
int16_t usable_entries(const CampaignState& campaign, int16_t c);

// The usable entries of all eleven lists.
int usable_entries(const CampaignState& campaign);

}  // namespace mg
