// Campaign creation (mode -2): the objective and the eleven category lists
// of its range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/status.h"
#include "model/campaign_state.h"
#include "model/range_set.h"
#include "model/run_observer.h"
#include "model/site_table.h"
#include "model/world_map.h"

namespace mg {

constexpr int16_t kMinCampaignEntries = 50;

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

CampaignScan scan_campaign_pairs(const WorldMap& map, const SiteTable& sites,
                                 const RangeSet& ranges);

// Empty when creation can finish: some range holds an objective candidate and
// at least kMinCampaignEntries further pairs. Otherwise what keeps it from
// finishing. Decided from the data alone, before any draw.
std::string campaign_creation_problem(const CampaignScan& scan, const SiteTable& sites,
                                      int16_t range_count);

// Empty when a campaign can be created on range r: an objective candidate
// stands in it, kMinCampaignEntries targets besides it do too, and every
// build of the range fits the lists; otherwise why not. For tools that judge
// a world range by range.
std::string range_campaign_problem(const CampaignScan& scan, const SiteTable& sites, int r);

struct CampaignBuild {
  int16_t entries = -1;  // pairs placed, or -1 when the world has no candidate pair
  int16_t objective_site = 0;
  std::string unlisted;  // why some pair was counted but not stored, or empty
};

// Draws an objective, writes its cell into its site, and fills the lists with
// every other pair of its range; with no candidate pair no draw is made. The
// lists are emptied first in both cases. A pair whose category has no list,
// or whose list is full, is counted but not stored.
CampaignBuild build_campaign_lists(const CampaignScan& scan, const RangeSet& ranges, Random& rng,
                                   SiteTable& sites, CampaignState& campaign);

// Builds until one build gives kMinCampaignEntries or more; records the
// objective, sets mission_number to 0 and returns the entry total. A world
// on which that cannot happen fails before the first draw; an accepted
// build whose pairs do not all fit the lists fails as well. The scan is that
// of the world as loaded: a build writes only the objective's cell, which no
// scan reads, so one scan serves every run of a loaded world.
Result<int16_t> create_campaign(const std::string& world_name, const CampaignScan& scan,
                                const RangeSet& ranges, Random& rng, SiteTable& sites,
                                CampaignState& campaign, RunObserver* observer = nullptr);

}  // namespace mg
