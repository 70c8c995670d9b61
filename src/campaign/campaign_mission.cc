#include "campaign/campaign_mission.h"

#include "campaign/campaign_file.h"
#include "campaign/list_cursor.h"
#include "driver/placement.h"
#include "driver/world_store.h"
#include "output/run_report.h"
#include "world/ranges.h"

namespace {

int16_t usable_entries(int16_t c) {
  int16_t count = 0;
  for (int j = 0; j < world.list_counts[c]; ++j) {
    if (!is_struck(world.campaign_lists[c][j])) ++count;
  }
  return count;
}

// The usable entry of list c with exactly n usable entries before it.
ListEntry& nth_usable_entry(int16_t c, int16_t n) {
  for (int j = 0;; ++j) {
    ListEntry& entry = world.campaign_lists[c][j];
    if (!is_struck(entry) && n-- == 0) return entry;
  }
}

int16_t usable_entries_of_group(uint8_t group) {
  int16_t count = 0;
  for (int c = 0; c < kListCount; ++c) {
    for (int j = 0; j < world.list_counts[c]; ++j) {
      const ListEntry& entry = world.campaign_lists[c][j];
      if (!is_struck(entry) && world.site_table[entry.site_index].group == group) ++count;
    }
  }
  return count;
}

// Every draw of a list moves its counter, a 16-bit word, on by one modulo the
// list's period; the list can give the primary only when the counter comes
// back to 0, and only while it holds a usable entry.
int16_t draw_due_list() {
  for (;;) {
    const int16_t c = static_cast<int16_t>(world.rng.draw() % kListCount);
    int16_t& counter = world.rotation[c];
    counter = static_cast<int16_t>(static_cast<int16_t>(counter + 1) % world.balance[c]);
    if (counter == 0 && usable_entries(c) > 0) return c;
  }
}

// Strikes the entry at once, so no later pick of this run takes it again.
ListEntry take_entry(ListEntry& entry) {
  const ListEntry taken = entry;
  entry.site_index = -1;
  return taken;
}

// The (n+1)-th usable entry of the group in list order, n drawn, placed in
// the slot; false, without a draw, when fewer than minimum are usable.
bool pick_of_group(int slot, int16_t primary, int16_t minimum, int16_t& chosen) {
  const uint8_t group = world.site_table[primary].group;
  const int16_t count = usable_entries_of_group(group);
  if (count < minimum) return false;
  const int16_t n = static_cast<int16_t>(world.rng.draw() % count);
  reset_list_cursor();
  for (int16_t i = 0; i <= n; ++i) advance_list_cursor(group);
  const ListCursor& cursor = world.list_cursor;
  const ListEntry taken = take_entry(world.campaign_lists[cursor.category][cursor.index]);
  place_target(slot, taken.site_index, taken.cell_x, taken.cell_y);
  chosen = taken.site_index;
  return true;
}

}  // namespace

int16_t pick_campaign_primary(int16_t& primary) {
  const int16_t c = draw_due_list();
  const int16_t n = static_cast<int16_t>(world.rng.draw() % usable_entries(c));
  const ListEntry taken = take_entry(nth_usable_entry(c, n));
  primary = taken.site_index;
  set_site_cell(primary, taken.cell_x, taken.cell_y);
  const int16_t range = range_of_cell(taken.cell_x, taken.cell_y);
  if (range < 0) return -1;
  record_target(0, primary, taken.cell_x, taken.cell_y);
  return range;
}

int16_t pick_campaign_secondary(int16_t primary, int16_t& secondary) {
  return pick_of_group(1, primary, 2, secondary) ? 1 : 0;
}

int16_t pick_campaign_tertiary(int16_t primary) {
  int16_t tertiary = 0;
  return pick_of_group(2, primary, 1, tertiary) ? 1 : 0;
}

bool campaign_can_complete() {
  int usable_of_group[256] = {};
  for (int c = 0; c < kListCount; ++c) {
    for (int j = 0; j < world.list_counts[c]; ++j) {
      const ListEntry& entry = world.campaign_lists[c][j];
      if (!is_struck(entry)) ++usable_of_group[world.site_table[entry.site_index].group];
    }
  }
  for (int c = 0; c < kListCount; ++c) {
    for (int j = 0; j < world.list_counts[c]; ++j) {
      const ListEntry& entry = world.campaign_lists[c][j];
      if (!is_struck(entry) && usable_of_group[world.site_table[entry.site_index].group] >= 3 &&
          range_of_cell(entry.cell_x, entry.cell_y) >= 0) {
        return true;
      }
    }
  }
  return false;
}

void make_campaign_mission(BinaryFile& run_log) {
  for (;;) {
    // Without this the attempts, and then the list draws, would go on forever.
    if (!campaign_can_complete()) {
      bad_campaign_file(running_campaign_file_name() +
                        ": the campaign is exhausted: no usable target is left in a range "
                        "together with two more usable targets of its group");
    }
    int16_t primary = 0;
    const int16_t range = pick_campaign_primary(primary);
    if (range < 0) {
      log_failed_primary(run_log, primary);
      continue;
    }
    int16_t secondary = 0;
    if (pick_campaign_secondary(primary, secondary) == 1 && pick_campaign_tertiary(primary) == 1) {
      assign_home_base(range);
      return;
    }
  }
}
