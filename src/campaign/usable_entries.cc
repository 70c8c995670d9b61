/*
 * Counts afresh on each call, entry by entry up to list_counts, so a strike shows in the next
 * result with no total to update.
 */
#include "campaign/usable_entries.h"

#include "model/records.h"

namespace mg {

int16_t usable_entries(const CampaignState& campaign, int16_t c) {
  int16_t count = 0;
  for (int j = 0; j < campaign.list_counts[c]; ++j) {
    if (!is_struck(campaign.lists[c][j])) ++count;
  }
  return count;
}

int usable_entries(const CampaignState& campaign) {
  int usable = 0;
  for (int16_t c = 0; c < kListCount; ++c) usable += usable_entries(campaign, c);
  return usable;
}

}  // namespace mg
