// The run modes of the command line.
#pragma once

#include <cstdint>

namespace mg {

constexpr int16_t kModeFree = -1;
constexpr int16_t kModeNewCampaign = -2;
constexpr int16_t kModeCampaign = -3;
constexpr int16_t kModeCampaignObjective = -4;
constexpr int16_t kModeHistorical = -5;

// Every mode other than free and historical names a campaign.
inline bool is_campaign_mode(int16_t mode) {
  return mode != kModeFree && mode != kModeHistorical;
}

}  // namespace mg
