// The run modes of the command line.
#pragma once

#include <cstdint>

constexpr int16_t MODE_FREE = -1;
constexpr int16_t MODE_NEW_CAMPAIGN = -2;
constexpr int16_t MODE_CAMPAIGN = -3;
constexpr int16_t MODE_CAMPAIGN_OBJECTIVE = -4;
constexpr int16_t MODE_HISTORICAL = -5;

// Every mode other than free and historical names a campaign.
inline bool is_campaign_mode(int16_t mode) {
  return mode != MODE_FREE && mode != MODE_HISTORICAL;
}
