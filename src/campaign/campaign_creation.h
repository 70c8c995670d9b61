// Campaign creation (mode -2): the objective and the eleven category lists
// of its range.
#pragma once

#include <cstdint>

constexpr int16_t MIN_CAMPAIGN_ENTRIES = 50;

// The category of a site: the highest set bit of kind_bits & 0x7FFF, 0 when
// none is set.
int16_t site_category(uint16_t kind_bits);

// Draws an objective and fills the lists; returns the entries placed, or -1
// when the world has no candidate pair.
int16_t build_campaign_lists(int16_t& objective_site);

// Builds until one build gives MIN_CAMPAIGN_ENTRIES or more; records the
// objective, sets mission_number to 0 and returns the entry total.
int16_t create_campaign();
