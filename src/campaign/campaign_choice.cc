/*
 * Splits a campaign run into a decision and the act that follows it: the choice only reads the
 * mode and the loaded campaign, and carrying it out moves the matching counter before any targets
 * are selected.
 */
#include "campaign/campaign_choice.h"

#include "campaign/campaign_mission.h"
#include "campaign/objective_mission.h"
#include "model/run_modes.h"

namespace mg {

CampaignChoice choose_campaign_mission(int16_t mode, const CampaignState& campaign) {
  // A destroyed objective carries site index -1, so the sign alone tells that it is gone.
  const bool objective_gone = campaign.objective.site_index < 0;
  if (mode == kModeCampaign || (mode == kModeCampaignObjective && campaign.objective_issued != 0) ||
      objective_gone) {
    return CampaignChoice::kCampaignMission;
  }
  return mode == kModeCampaignObjective ? CampaignChoice::kObjectiveMission
                                        : CampaignChoice::kNoMission;
}

Status make_chosen_mission(CampaignChoice choice, const std::string& file_name,
                           const RangeSet& ranges, CampaignState& campaign,
                           const Selection& selection, OutputFile& run_log) {
  switch (choice) {
    case CampaignChoice::kCampaignMission:
      // Counted before the call, so a campaign loaded with mission_number 4 goes in with 5.
      ++campaign.mission_number;
      return make_campaign_mission(file_name, ranges, campaign, selection, run_log);
    case CampaignChoice::kObjectiveMission:
      campaign.objective_issued = 1;
      return make_objective_mission(file_name, ranges, campaign, selection, run_log);
    case CampaignChoice::kNoMission:
      break;
  }
  return {};
}

}  // namespace mg
