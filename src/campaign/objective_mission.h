// The objective mission: the first mode -4 run of a campaign whose objective
// stands strikes the objective itself, with a secondary and a tertiary from
// the campaign lists.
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

// Sets the objective site's cell, then places it in slot 0 when the cell lies
// in a range. Returns that range, or -1 with only the cell written. Draws
// nothing.
int16_t place_objective_primary(const ListEntry& objective, const RangeSet& ranges,
                                SiteTable& sites, Theatre& theatre);

// The campaign's objective as primary, a secondary and a tertiary of its
// group, and the home base of its range. Nothing varies between attempts with
// a fixed objective, so an objective outside the ranges or short of two
// usable targets of its group fails the run instead of repeating for ever.
Status make_objective_mission(const std::string& campaign_file, const RangeSet& ranges,
                              CampaignState& campaign, const Selection& selection,
                              OutputFile& run_log);

}  // namespace mg
