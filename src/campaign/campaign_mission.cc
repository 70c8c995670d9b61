#include "campaign/campaign_mission.h"

#include "campaign/campaign_file.h"
#include "campaign/list_cursor.h"
#include "campaign/usable_entries.h"
#include "model/placement.h"
#include "output/run_report.h"
#include "world/range_file.h"

namespace mg {

namespace {

// The usable entry of list c with exactly n usable entries before it.
ListEntry& nth_usable_entry(int16_t c, int16_t n, CampaignState& campaign) {
  for (int j = 0;; ++j) {
    ListEntry& entry = campaign.lists[c][j];
    if (!is_struck(entry) && n-- == 0) return entry;
  }
}

int16_t usable_entries_of_group(uint8_t group, const CampaignState& campaign,
                                const SiteTable& sites) {
  int16_t count = 0;
  for (int c = 0; c < kListCount; ++c) {
    for (int j = 0; j < campaign.list_counts[c]; ++j) {
      const ListEntry& entry = campaign.lists[c][j];
      if (!is_struck(entry) && sites[entry.site_index].group == group) ++count;
    }
  }
  return count;
}

// Every draw of a list moves its counter, a 16-bit word, on by one modulo the
// list's period; the list can give the primary only when the counter comes
// back to 0, and only while it holds a usable entry.
int16_t draw_due_list(Random& rng, CampaignState& campaign, RunObserver* observer) {
  for (;;) {
    const int16_t c = static_cast<int16_t>(rng.draw() % kListCount);
    int16_t& counter = campaign.rotation[c];
    counter = static_cast<int16_t>(static_cast<int16_t>(counter + 1) % campaign.balance[c]);
    const bool due = counter == 0 && usable_entries(campaign, c) > 0;
    if (observer != nullptr) observer->list_drawn(c, counter, due);
    if (due) return c;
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
bool pick_of_group(int slot, int16_t primary, int16_t minimum, CampaignState& campaign,
                   const Selection& selection) {
  auto& [rng, sites, theatre, observer] = selection;
  const uint8_t group = sites[primary].group;
  const int16_t count = usable_entries_of_group(group, campaign, sites);
  if (count < minimum) {
    if (observer != nullptr) observer->group_pick(slot, group, count, kNoSite);
    return false;
  }
  const int16_t n = static_cast<int16_t>(rng.draw() % count);
  ListCursor cursor;
  for (int16_t i = 0; i <= n; ++i) advance_list_cursor(group, campaign, sites, cursor);
  const ListEntry taken = take_entry(campaign.lists[cursor.category][cursor.index]);
  place_target(slot, taken.site_index, taken.cell_x, taken.cell_y, sites, theatre);
  if (observer != nullptr) observer->group_pick(slot, group, count, taken.site_index);
  return true;
}

}  // namespace

CampaignPrimary pick_campaign_primary(const RangeSet& ranges, CampaignState& campaign,
                                      const Selection& selection) {
  auto& [rng, sites, theatre, observer] = selection;
  const int16_t c = draw_due_list(rng, campaign, observer);
  const int16_t n = static_cast<int16_t>(rng.draw() % usable_entries(campaign, c));
  const ListEntry taken = take_entry(nth_usable_entry(c, n, campaign));
  set_site_cell(taken.site_index, taken.cell_x, taken.cell_y, sites);
  const int16_t range = range_of_cell(taken.cell_x, taken.cell_y, ranges);
  if (range >= 0) record_target(0, taken.site_index, taken.cell_x, taken.cell_y, sites, theatre);
  if (observer != nullptr) observer->campaign_primary_taken(c, taken, range);
  return {taken.site_index, range};
}

bool pick_campaign_secondary(int16_t primary, CampaignState& campaign, const Selection& selection) {
  return pick_of_group(1, primary, 2, campaign, selection);
}

bool pick_campaign_tertiary(int16_t primary, CampaignState& campaign, const Selection& selection) {
  return pick_of_group(2, primary, 1, campaign, selection);
}

bool campaign_can_complete(const CampaignState& campaign, const SiteTable& sites,
                           const RangeSet& ranges) {
  int usable_of_group[256] = {};
  for (int c = 0; c < kListCount; ++c) {
    for (int j = 0; j < campaign.list_counts[c]; ++j) {
      const ListEntry& entry = campaign.lists[c][j];
      if (!is_struck(entry)) ++usable_of_group[sites[entry.site_index].group];
    }
  }
  for (int c = 0; c < kListCount; ++c) {
    for (int j = 0; j < campaign.list_counts[c]; ++j) {
      const ListEntry& entry = campaign.lists[c][j];
      if (!is_struck(entry) && usable_of_group[sites[entry.site_index].group] >= 3 &&
          range_of_cell(entry.cell_x, entry.cell_y, ranges) >= 0) {
        return true;
      }
    }
  }
  return false;
}

Status make_campaign_mission(const std::string& campaign_file, const RangeSet& ranges,
                             CampaignState& campaign, const Selection& selection,
                             OutputFile& run_log) {
  SiteTable& sites = selection.sites;
  for (;;) {
    // Without this the attempts, and then the list draws, would go on forever.
    if (!campaign_can_complete(campaign, sites, ranges)) {
      return bad_campaign_file(campaign_file +
                               ": the campaign is exhausted: no usable target is left in a range "
                               "together with two more usable targets of its group");
    }
    const CampaignPrimary primary = pick_campaign_primary(ranges, campaign, selection);
    if (primary.range < 0) {
      log_failed_primary(primary.site, sites, run_log);
      continue;
    }
    if (pick_campaign_secondary(primary.site, campaign, selection) &&
        pick_campaign_tertiary(primary.site, campaign, selection)) {
      assign_home_base(primary.range, ranges.count, selection.theatre);
      return {};
    }
  }
}

}  // namespace mg
