// The walk over the campaign lists in list order (list 0's entries, then
// list 1's, up to list 10) that the group picks count in.
#pragma once

#include <cstdint>

#include "model/campaign_state.h"
#include "model/site_table.h"

namespace mg {

struct ListCursor {
  int16_t category = 0;
  int16_t index = -1;  // before list 0's first entry
};

// Moves the cursor to the next usable entry whose site has the group and
// returns true; false once the lists are exhausted, with the cursor at list
// 11, index -1, where every later advance returns false at once.
bool advance_list_cursor(uint8_t group, const CampaignState& campaign, const SiteTable& sites,
                         ListCursor& cursor);

}  // namespace mg
