/*
 * Turns a scanned world into a new campaign: an objective drawn at random and, sorted by category,
 * the other targets of the range it stands in. The scan is taken once and only read afterwards.
 * The feasibility checks judge it before any draw, then builds are repeated over it until one
 * yields enough targets. Each build begins by clearing the lists, so the entries of a rejected
 * build do not mix with the next, but the cell it wrote into its objective's site stays.
 */
#include "campaign/campaign_creation.h"

#include <algorithm>
#include <cstring>

#include "world/range_file.h"
#include "world/site_file.h"

namespace mg {

namespace {

constexpr uint16_t kObjectiveCandidateBit = 0x8000;
// Bits 0 to 14 give categories, four more than there are lists, so a category must be checked
// against kListCount before it indexes one.
constexpr int kCategoryCount = 15;

bool is_objective_candidate(int16_t site, const SiteTable& sites) {
  return (sites[site].kind_bits & kObjectiveCandidateBit) != 0;
}

int16_t category_of(int16_t site, const SiteTable& sites) {
  return site_category(sites[site].kind_bits);
}

struct RowWindow {
  int first;
  int last;
};

// No cell outside the rows of the ranges lies in a range. With no ranges the
// window is empty.
RowWindow row_window(const RangeSet& ranges) {
  // The start values are crossed on purpose: with no ranges, first stays 1000 and last 0, and the
  // row loop of the scan does not run.
  RowWindow window{1000, 0};
  for (int r = 0; r < ranges.count; ++r) {
    if (ranges.rows[r].first < window.first) window.first = ranges.rows[r].first;
    if (ranges.rows[r].last > window.last) window.last = ranges.rows[r].last;
  }
  return window;
}

void clear_lists(CampaignState& campaign) {
  std::memset(campaign.list_counts, 0, sizeof campaign.list_counts);
  std::memset(campaign.lists, 0, sizeof campaign.lists);
}

// Stores the pair in the list of its category; false when the category has
// no list or the list is full, which only a build that is then rejected for
// too few entries may meet.
bool append_to_list(const CampaignPair& pair, const SiteTable& sites, CampaignState& campaign) {
  const int16_t c = category_of(pair.site, sites);
  // The category is tested first because list_counts has only kListCount elements; the short
  // circuit keeps categories 11 to 14 from indexing past its end.
  if (c >= kListCount || campaign.list_counts[c] >= kListCapacity) return false;
  campaign.lists[c][campaign.list_counts[c]] = {pair.site, pair.x, pair.y};
  ++campaign.list_counts[c];
  return true;
}

std::string unlisted_pair_problem(const CampaignPair& pair, int16_t range, const SiteTable& sites) {
  const int16_t c = category_of(pair.site, sites);
  const std::string where = "the objective drawn in range " + std::to_string(range);
  if (c >= kListCount) {
    return where + " brings site " + std::to_string(pair.site) + " of category " +
           std::to_string(c) + ", and campaign lists exist for categories 0 to " +
           std::to_string(kListCount - 1) + " only";
  }
  return where + " would put more than " + std::to_string(kListCapacity) + " targets of category " +
         std::to_string(c) + " into one campaign list";
}

// Pairs in range r, less the objective's own.
bool range_can_be_accepted(const CampaignScan& scan, const SiteTable& sites, int r) {
  bool holds_candidate = false;
  for (const CampaignPair& pair : scan.range_pairs[r]) {
    holds_candidate = holds_candidate || is_objective_candidate(pair.site, sites);
  }
  // A candidate alone is not enough. Of 51 pairs, 50 remain beside the objective and the range
  // passes; of 50 pairs, 49 remain and it fails.
  return holds_candidate && static_cast<int>(scan.range_pairs[r].size()) - 1 >= kMinCampaignEntries;
}

Failure no_campaign(const std::string& world_name, const std::string& problem) {
  return {
      "Bad World Specified --> " + world_name + ": no campaign can be created: " + problem + "\r\n",
      KeyWait::kYes, 2};
}

void report_build(const CampaignBuild& build, const RangeSet& ranges, const SiteTable& sites,
                  RunObserver& observer) {
  // Must run after the build, which has just written this cell. The high byte is the row and the
  // low byte the column, so 0x0305 means x 5, y 3.
  const uint16_t cell = sites[build.objective_site].cell;
  const uint8_t x = static_cast<uint8_t>(cell & 0xFF);
  const uint8_t y = static_cast<uint8_t>(cell >> 8);
  observer.campaign_build({build.objective_site, x, y, range_of_cell(x, y, ranges), build.entries,
                           build.entries >= kMinCampaignEntries});
}

}  // namespace

int16_t site_category(uint16_t kind_bits) {
  const uint16_t bits = kind_bits & 0x7FFF;
  int16_t category = 0;
  // Bits are visited upwards and each set one overwrites the last, so the highest stays: 0x8012
  // loses bit 15, keeps bits 1 and 4, and gives category 4.
  for (int16_t bit = 0; bit < kCategoryCount; ++bit) {
    if ((bits >> bit) & 1) category = bit;
  }
  return category;
}

CampaignScan scan_campaign_pairs(const WorldMap& map, const SiteTable& sites,
                                 const RangeSet& ranges) {
  CampaignScan scan;
  const RowWindow window = row_window(ranges);
  for (int y = window.first; y <= window.last; ++y) {
    for (int x = 0; x < kMapSide; ++x) {
      const int8_t code = map.value(cell_number(x, y));
      const int16_t range = range_of_cell(static_cast<int16_t>(x), static_cast<int16_t>(y), ranges);
      // This test has to come before the pairs are stored, since a negative range would index
      // outside range_pairs.
      if (code < kFirstTileCode || range < 0) continue;
      const SiteRun run = find_sites_by_stmp(code, sites);
      // A site is paired anew for each cell that carries its code, so one site on two cells of a
      // range gives two pairs and can take two list entries. A candidate's pair goes into both
      // vectors, which is why later counts take the objective off again.
      for (int16_t s = run.first; s < run.first + run.count; ++s) {
        const CampaignPair pair{s, static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
        scan.range_pairs[range].push_back(pair);
        if (is_objective_candidate(s, sites)) scan.candidates.push_back(pair);
      }
    }
  }
  return scan;
}

std::string campaign_creation_problem(const CampaignScan& scan, const SiteTable& sites,
                                      int16_t range_count) {
  if (scan.candidates.empty()) {
    return "no objective candidate (kind bit 15) stands on a cell inside a range";
  }
  // One acceptable range is enough here. Without one, every draw would yield too few entries and
  // the loop in create_campaign would not end.
  for (int r = 0; r < range_count; ++r) {
    if (range_can_be_accepted(scan, sites, r)) return {};
  }
  return "no range that holds an objective candidate holds " + std::to_string(kMinCampaignEntries) +
         " further targets";
}

std::string range_campaign_problem(const CampaignScan& scan, const SiteTable& sites, int r) {
  const std::string where = "range " + std::to_string(r);
  if (!range_can_be_accepted(scan, sites, r)) {
    return where + " does not hold an objective candidate and " +
           std::to_string(kMinCampaignEntries) + " further targets";
  }
  // Per category: the pairs of the range, and whether every candidate of the
  // range is of it (then each objective comes out of that list).
  int of_category[kCategoryCount] = {};
  bool candidate_elsewhere[kCategoryCount] = {};
  for (const CampaignPair& pair : scan.range_pairs[r]) {
    const int16_t c = category_of(pair.site, sites);
    ++of_category[c];
    // Marks each category other than the candidate's own, for which an objective drawn here would
    // leave all pairs in place.
    for (int k = 0; k < kCategoryCount; ++k) {
      if (k != c && is_objective_candidate(pair.site, sites)) candidate_elsewhere[k] = true;
    }
  }
  for (int c = 0; c < kCategoryCount; ++c) {
    if (of_category[c] == 0) continue;
    if (c >= kListCount) {
      return where + " holds targets of category " + std::to_string(c) +
             ", and campaign lists exist for categories 0 to " + std::to_string(kListCount - 1) +
             " only";
    }
    // The largest number of pairs one build can put into this list. If a candidate of another
    // category can be drawn, all pairs may land here; if not, the objective always comes out of
    // this category, so 120 pairs count as 119.
    const int most = of_category[c] - (candidate_elsewhere[c] ? 0 : 1);
    if (most > kListCapacity) {
      return where + " can put " + std::to_string(most) + " targets of category " +
             std::to_string(c) + " into one campaign list, which holds " +
             std::to_string(kListCapacity);
    }
  }
  return {};
}

CampaignBuild build_campaign_lists(const CampaignScan& scan, const RangeSet& ranges, Random& rng,
                                   SiteTable& sites, CampaignState& campaign) {
  clear_lists(campaign);
  CampaignBuild build;
  // Counted exactly, as the free mission counts its cells: with more than
  // 32,767 candidates the draw reaches the first 32,768.
  const int count = static_cast<int>(scan.candidates.size());
  // Leaves entries at -1, and also keeps the remainder below from dividing by zero.
  if (count == 0) return build;
  // The position n counts from 1, hence the n - 1 in the lookup. With 5 candidates and a draw of
  // 12, the remainder is 2, n is 3 and the third pair is taken.
  const int n = rng.draw() % count + 1;
  const CampaignPair objective = scan.candidates[n - 1];
  // The site may stand on several cells; this fixes the drawn one, and create_campaign later takes
  // the objective's position from here.
  sites[objective.site].cell = cell_number(objective.x, objective.y);
  build.objective_site = objective.site;

  int total = 0;
  const int16_t range = range_of_cell(objective.x, objective.y, ranges);
  for (const CampaignPair& pair : scan.range_pairs[range]) {
    // Site and cell must both match: the same site on another cell of the range is a target of its
    // own and is kept.
    if (pair.site == objective.site && pair.x == objective.x && pair.y == objective.y) continue;
    // The append must stay the first operand. It has to run for every pair, while only the first
    // failure is described; swapped, storing would stop after that failure.
    if (!append_to_list(pair, sites, campaign) && build.unlisted.empty()) {
      build.unlisted = unlisted_pair_problem(pair, range, sites);
    }
    ++total;
  }
  // A range of more pairs than the lists can hold always leaves some unlisted;
  // the total stays exact up to the largest 16-bit count.
  build.entries = static_cast<int16_t>(std::min(total, static_cast<int>(INT16_MAX)));
  return build;
}

Result<int16_t> create_campaign(const std::string& world_name, const CampaignScan& scan,
                                const RangeSet& ranges, Random& rng, SiteTable& sites,
                                CampaignState& campaign, RunObserver* observer) {
  if (std::string problem = campaign_creation_problem(scan, sites, ranges.count);
      !problem.empty()) {
    return no_campaign(world_name, problem);
  }
  CampaignBuild build;
  do {
    build = build_campaign_lists(scan, ranges, rng, sites, campaign);
    // Reported inside the loop, so the observer sees the rejected builds as well as the accepted
    // one.
    if (observer != nullptr) report_build(build, ranges, sites, *observer);
  } while (build.entries < kMinCampaignEntries);
  // The lists have no room for what this build found: no campaign file is
  // written rather than one that leaves targets out.
  if (!build.unlisted.empty()) return no_campaign(world_name, build.unlisted);
  const uint16_t cell = sites[build.objective_site].cell;
  campaign.objective = {build.objective_site, static_cast<uint8_t>(cell & 0xFF),
                        static_cast<uint8_t>(cell >> 8)};
  campaign.mission_number = 0;
  return build.entries;
}

}  // namespace mg
