// The state of a campaign between runs: the objective, eleven target lists by
// category, and the balance rotation that decides which list gives the next
// primary.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace mg {

constexpr int kListCount = 11;
constexpr int kListCapacity = 100;

struct CampaignState {
  ListEntry lists[kListCount][kListCapacity] = {};
  int16_t list_counts[kListCount] = {};
  int16_t balance[kListCount] = {};
  int16_t rotation[kListCount] = {};
  ListEntry objective = {};
  int16_t objective_issued = 0;
  int16_t mission_number = 0;
};

}  // namespace mg
