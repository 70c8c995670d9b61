// The secondary and tertiary targets of a free mission: random cells of the
// primary's range whose tile codes belong to sites of the primary's group.
#pragma once

#include <cstdint>

#include "free/free_index.h"

// A search gives up once its attempt counter exceeds this, after 2501 attempts.
constexpr int NEARBY_ATTEMPT_LIMIT = 2500;

constexpr int16_t kNoSite = -1;

// Places a secondary in target slot 1, waypoint 2 and map point 2 and sets
// secondary to it; returns 1, or 0 when the search gave up (nothing written).
int16_t pick_nearby_secondary(const FreeMissionIndex& index, int16_t range, int16_t primary,
                              int16_t& secondary);

// Places a tertiary in target slot 2, rejecting the primary and the given
// secondary (kNoSite for none); returns 1, or 0 when the search gave up.
int16_t pick_nearby_tertiary(const FreeMissionIndex& index, int16_t range, int16_t primary,
                             int16_t secondary);
