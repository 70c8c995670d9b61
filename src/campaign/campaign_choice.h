// What a run of a running campaign makes, from its mode and the campaign as
// loaded with its losses applied, and the counting that comes with it.
#pragma once

#include <cstdint>
#include <string>

#include "base/file_store.h"
#include "base/status.h"
#include "model/campaign_state.h"
#include "model/range_set.h"
#include "model/selection.h"

namespace mg {

enum class CampaignChoice { kNoMission, kCampaignMission, kObjectiveMission };

// A campaign mission in mode -3, in mode -4 once the objective mission has
// been issued, and in any mode once the objective is destroyed; otherwise
// the objective mission in mode -4, and no mission in every other mode.
CampaignChoice choose_campaign_mission(int16_t mode, const CampaignState& campaign);

// Counts the chosen mission (mission_number + 1 for a campaign mission,
// objective_issued = 1 for the objective mission) and selects its targets.
// file_name names the campaign file in problems.
Status make_chosen_mission(CampaignChoice choice, const std::string& file_name,
                           const RangeSet& ranges, CampaignState& campaign,
                           const Selection& selection, OutputFile& run_log);

}  // namespace mg
