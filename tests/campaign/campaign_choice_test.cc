// The mission a running campaign makes, by mode, objective flag and whether
// the objective still stands.
#include "campaign/campaign_choice.h"

#include <gtest/gtest.h>

#include "model/run_modes.h"

namespace mg {

namespace {

struct ChoiceCase {
  int16_t mode;
  int16_t objective_issued;
  bool objective_stands;
  CampaignChoice choice;
};

TEST(CampaignChoice, FollowsTheModeTheObjectiveFlagAndTheObjective) {
  using enum CampaignChoice;
  const ChoiceCase cases[] = {
      {kModeCampaign, 0, true, kCampaignMission},
      {kModeCampaign, 1, false, kCampaignMission},
      {kModeCampaignObjective, 0, true, kObjectiveMission},
      {kModeCampaignObjective, 1, true, kCampaignMission},
      {kModeCampaignObjective, 0, false, kCampaignMission},
      {0, 0, true, kNoMission},
      {7, 1, true, kNoMission},
      {7, 0, false, kCampaignMission},
      {-6, 0, false, kCampaignMission},
  };
  for (const ChoiceCase& c : cases) {
    CampaignState campaign;
    campaign.objective_issued = c.objective_issued;
    campaign.objective.site_index = c.objective_stands ? 3 : -1;
    EXPECT_EQ(choose_campaign_mission(c.mode, campaign), c.choice)
        << "mode " << c.mode << ", issued " << c.objective_issued << ", objective "
        << (c.objective_stands ? "stands" : "destroyed");
  }
}

}  // namespace

}  // namespace mg
