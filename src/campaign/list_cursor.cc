/*
 * Resumes the walk where the cursor stands, stepping the index before the first test, so the entry
 * found last is not found again.
 */
#include "campaign/list_cursor.h"

namespace mg {

bool advance_list_cursor(uint8_t group, const CampaignState& campaign, const SiteTable& sites,
                         ListCursor& cursor) {
  while (cursor.category < kListCount) {
    for (++cursor.index; cursor.index < campaign.list_counts[cursor.category]; ++cursor.index) {
      const ListEntry& entry = campaign.lists[cursor.category][cursor.index];
      if (!is_struck(entry) && sites[entry.site_index].group == group) return true;
    }
    // Back to -1, so the step at the head of the for loop lands on entry 0 of the next list.
    cursor.index = -1;
    ++cursor.category;
  }
  return false;
}

}  // namespace mg
