// The files of campaigns written in code: balance files, losses files and a
// small world whose one range holds a single objective candidate and enough
// further targets for a campaign.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/random.h"
#include "model/records.h"
#include "model/run_state.h"
#include "support/world_files.h"

namespace mg {

// balance.cmp: one line per period, each ending CR LF.
std::string balance_file(const std::vector<int>& periods);

struct Loss {
  uint8_t x;
  uint8_t y;
  int16_t element_number;  // the lost element's id minus 1
};
// <world><campaign>.exp: the record count (the number of losses unless
// given), then the 6-byte records.
std::string losses_file(const std::vector<Loss>& losses, int count = -1);

Site with_elements(Site site, const std::vector<int16_t>& element_ids);
ListEntry list_entry(int16_t site, uint8_t x, uint8_t y);

struct MapCell {
  int x;
  int y;
  uint8_t code;
};

struct CampaignWorld {
  std::vector<Site> sites;
  std::vector<int16_t> categories;  // what each site's kind bits make of it
  std::vector<MapCell> cells;
  RangeFile ranges;
  std::vector<MapPoint> map_points;

  // The objective candidate's only cell in a range.
  static constexpr uint8_t kObjectiveX = 10;
  static constexpr uint8_t kObjectiveY = 10;
  static constexpr int16_t kObjectiveSite = 0;

  // Writes <world>.dat, .wld, .mis and .rng.
  void write(const TempDir& dir, const std::string& world_name) const;
  // The lists creation must build: every pair of the range but the
  // objective's, in scan order, by category.
  std::vector<std::vector<ListEntry>> expected_lists() const;
  // Cells in range 0 whose tile code is one of the given sites'.
  std::vector<MapCell> cells_of_site(int16_t site) const;
};

// Sites 0 to 6 in groups 1, 1, 1, 2, 2, 3, 3: site 0 the objective candidate
// at (10, 10); rows 11 to 16, columns 10 to 19 of range 0 carry the codes of
// sites 1 to 5 (sites 3 and 4 share one code), 76 further pairs in all.
CampaignWorld standard_campaign_world();

// A fresh run state with the four world files written to dir loaded; throws
// when a reader refuses one.
std::unique_ptr<RunState> load_world_state(const TempDir& dir, const std::string& world_name);

// Parts of a run state made straight from records, for in-process tests.
SiteTable site_table(const std::vector<Site>& sites);
// Lists 0 to lists.size() - 1; the others stay as they are.
void store_lists(const std::vector<std::vector<ListEntry>>& lists, CampaignState& campaign);
// The ranges as the range reader loads them from the file.
RangeSet range_set(const RangeFile& ranges);

// The first seed whose draws satisfy the predicate, which makes the draws
// it wants from a fresh generator; fails the test when no seed does.
uint16_t seed_with_draws(const std::function<bool(Random&)>& wanted);
// A seed whose first draws, reduced modulo 11, name these lists.
uint16_t seed_drawing_lists(const std::vector<int>& lists);

}  // namespace mg
