// Campaign creation (mode -2): the objective and the eleven category lists
// of its range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/world_store.h"

constexpr int16_t MIN_CAMPAIGN_ENTRIES = 50;

// The category of a site: the highest set bit of kind_bits & 0x7FFF, 0 when
// none is set. Only categories 0 to 10 have a list.
int16_t site_category(uint16_t kind_bits);

// A site on a cell that lies in a range: each cell pairs with every site
// whose stmp is the cell's tile code.
struct CampaignPair {
  int16_t site;
  uint8_t x;
  uint8_t y;
};

// The pairs of the row window that lie in a range, collected once per run in
// the order every scan of a build visits them: rows ascending, columns
// ascending, then site table order.
struct CampaignScan {
  std::vector<CampaignPair> candidates;               // pairs whose site has kind bit 15
  std::vector<CampaignPair> range_pairs[kMaxRanges];  // by the first range of the cell
};

CampaignScan scan_campaign_pairs();

// Empty when creation can finish: some range holds an objective candidate and
// at least MIN_CAMPAIGN_ENTRIES further pairs. Otherwise what keeps it from
// finishing. Decided from the data alone, before any draw.
std::string campaign_creation_problem(const CampaignScan& scan);

// Empty when a campaign can be created on range r: an objective candidate
// stands in it, MIN_CAMPAIGN_ENTRIES targets besides it do too, and every
// build of the range fits the lists; otherwise why not. For tools that judge
// a world range by range.
std::string range_campaign_problem(const CampaignScan& scan, int r);

// Draws an objective and fills the lists with every other pair of its range;
// returns the entries placed, or -1 when the world has no candidate pair
// (no draw is made then). The lists are emptied first in both cases. A pair
// whose category has no list, or whose list is full, is counted but not
// stored, and unlisted then says which (empty when every pair was stored).
int16_t build_campaign_lists(const CampaignScan& scan, int16_t& objective_site,
                             std::string& unlisted);

// Builds until one build gives MIN_CAMPAIGN_ENTRIES or more; records the
// objective, sets mission_number to 0 and returns the entry total. A world
// on which that cannot happen ends the run before the first draw; an accepted
// build whose pairs do not all fit the lists ends it as well.
int16_t create_campaign();
