// Campaign missions (mode -3, and mode -4 once the objective mission has been
// issued or the objective is gone): a primary from a list chosen by the
// balance rotation, a secondary and a tertiary of its group from all lists.
#pragma once

#include <cstdint>
#include <string>

#include "base/file_store.h"
#include "base/random.h"
#include "base/status.h"
#include "model/campaign_state.h"
#include "model/range_set.h"
#include "model/run_observer.h"
#include "model/selection.h"
#include "model/site_table.h"
#include "model/theatre.h"

namespace mg {

struct CampaignPrimary {
  int16_t site;   // the entry's site, its cell set
  int16_t range;  // the range of its cell, or -1 when the cell lies in no range
};

// Draws lists until one comes due with usable entries, takes one of them at
// random and strikes it. Only a primary in a range is placed in slot 0.
CampaignPrimary pick_campaign_primary(const RangeSet& ranges, CampaignState& campaign,
                                      const Selection& selection);

// Takes a random usable entry of the primary's group, strikes it and places
// it in slot 1. False, drawing and changing nothing, when fewer than two such
// entries are left.
bool pick_campaign_secondary(int16_t primary, CampaignState& campaign, const Selection& selection);

// The same for slot 2 with at least one entry left.
bool pick_campaign_tertiary(int16_t primary, CampaignState& campaign, const Selection& selection);

// Whether some usable entry can still give a complete attempt: its cell lies
// in a range and two more usable entries share its site's group. Each failed
// attempt strikes an entry, so while this holds the attempts end.
bool campaign_can_complete(const CampaignState& campaign, const SiteTable& sites,
                           const RangeSet& ranges);

// Repeats attempts until one places all three targets, logging each primary
// outside the ranges, then assigns the home base of the primary's range. A
// campaign that can no longer complete a mission fails the run, naming
// campaign_file.
Status make_campaign_mission(const std::string& campaign_file, const RangeSet& ranges,
                             CampaignState& campaign, const Selection& selection,
                             OutputFile& run_log);

}  // namespace mg
