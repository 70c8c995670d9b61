#include "campaign/list_cursor.h"

#include "driver/world_store.h"

void reset_list_cursor() {
  world.list_cursor = {0, -1};
}

int16_t advance_list_cursor(uint8_t group) {
  ListCursor& cursor = world.list_cursor;
  while (cursor.category < kListCount) {
    for (++cursor.index; cursor.index < world.list_counts[cursor.category]; ++cursor.index) {
      const ListEntry& entry = world.campaign_lists[cursor.category][cursor.index];
      if (!is_struck(entry) && world.site_table[entry.site_index].group == group) return 1;
    }
    cursor.index = -1;
    ++cursor.category;
  }
  return 0;
}
