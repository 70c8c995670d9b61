#include "campaign/campaign_creation.h"

#include <algorithm>
#include <cstring>

#include "base/fatal.h"
#include "world/ranges.h"
#include "world/sites.h"

namespace {

constexpr uint16_t kObjectiveCandidateBit = 0x8000;
constexpr int kCategoryCount = 15;

bool is_objective_candidate(int16_t site) {
  return (world.site_table[site].kind_bits & kObjectiveCandidateBit) != 0;
}

int16_t category_of(int16_t site) {
  return site_category(world.site_table[site].kind_bits);
}

struct RowWindow {
  int first;
  int last;
};

// No cell outside the rows of the ranges lies in a range. With no ranges the
// window is empty.
RowWindow row_window() {
  RowWindow window{1000, 0};
  for (int r = 0; r < world.range_count; ++r) {
    if (world.range_rows[r].first < window.first) window.first = world.range_rows[r].first;
    if (world.range_rows[r].last > window.last) window.last = world.range_rows[r].last;
  }
  return window;
}

void clear_lists() {
  std::memset(world.list_counts, 0, sizeof world.list_counts);
  std::memset(world.campaign_lists, 0, sizeof world.campaign_lists);
}

// Stores the pair in the list of its category; false when the category has
// no list or the list is full, which only a build that is then rejected for
// too few entries may meet.
bool append_to_list(const CampaignPair& pair) {
  const int16_t c = category_of(pair.site);
  if (c >= kListCount || world.list_counts[c] >= kListCapacity) return false;
  world.campaign_lists[c][world.list_counts[c]] = {pair.site, pair.x, pair.y};
  ++world.list_counts[c];
  return true;
}

std::string unlisted_pair_problem(const CampaignPair& pair, int16_t range) {
  const int16_t c = category_of(pair.site);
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
bool range_can_be_accepted(const CampaignScan& scan, int r) {
  bool holds_candidate = false;
  for (const CampaignPair& pair : scan.range_pairs[r]) {
    holds_candidate = holds_candidate || is_objective_candidate(pair.site);
  }
  return holds_candidate &&
         static_cast<int>(scan.range_pairs[r].size()) - 1 >= MIN_CAMPAIGN_ENTRIES;
}

[[noreturn]] void no_campaign(const std::string& problem) {
  fatal("Bad World Specified --> " + world.saved_argv.at(1) +
            ": no campaign can be created: " + problem + "\r\n",
        KeyWait::kYes, 2);
}

}  // namespace

int16_t site_category(uint16_t kind_bits) {
  const uint16_t bits = kind_bits & 0x7FFF;
  int16_t category = 0;
  for (int16_t bit = 0; bit < kCategoryCount; ++bit) {
    if ((bits >> bit) & 1) category = bit;
  }
  return category;
}

CampaignScan scan_campaign_pairs() {
  CampaignScan scan;
  const RowWindow window = row_window();
  for (int y = window.first; y <= window.last; ++y) {
    for (int x = 0; x < kMapSide; ++x) {
      const int8_t code = map_value(world.world_map[cell_number(x, y)]);
      const int16_t range = range_of_cell(static_cast<int16_t>(x), static_cast<int16_t>(y));
      if (code < kFirstTileCode || range < 0) continue;
      int16_t first = 0;
      const int16_t count = find_sites_by_stmp(code, first);
      for (int16_t s = first; s < first + count; ++s) {
        const CampaignPair pair{s, static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
        scan.range_pairs[range].push_back(pair);
        if (is_objective_candidate(s)) scan.candidates.push_back(pair);
      }
    }
  }
  return scan;
}

std::string campaign_creation_problem(const CampaignScan& scan) {
  if (scan.candidates.empty()) {
    return "no objective candidate (kind bit 15) stands on a cell inside a range";
  }
  for (int r = 0; r < world.range_count; ++r) {
    if (range_can_be_accepted(scan, r)) return {};
  }
  return "no range that holds an objective candidate holds " +
         std::to_string(MIN_CAMPAIGN_ENTRIES) + " further targets";
}

std::string range_campaign_problem(const CampaignScan& scan, int r) {
  const std::string where = "range " + std::to_string(r);
  if (!range_can_be_accepted(scan, r)) {
    return where + " does not hold an objective candidate and " +
           std::to_string(MIN_CAMPAIGN_ENTRIES) + " further targets";
  }
  // Per category: the pairs of the range, and whether every candidate of the
  // range is of it (then each objective comes out of that list).
  int of_category[kCategoryCount] = {};
  bool candidate_elsewhere[kCategoryCount] = {};
  for (const CampaignPair& pair : scan.range_pairs[r]) {
    const int16_t c = category_of(pair.site);
    ++of_category[c];
    for (int k = 0; k < kCategoryCount; ++k) {
      if (k != c && is_objective_candidate(pair.site)) candidate_elsewhere[k] = true;
    }
  }
  for (int c = 0; c < kCategoryCount; ++c) {
    if (of_category[c] == 0) continue;
    if (c >= kListCount) {
      return where + " holds targets of category " + std::to_string(c) +
             ", and campaign lists exist for categories 0 to " + std::to_string(kListCount - 1) +
             " only";
    }
    const int most = of_category[c] - (candidate_elsewhere[c] ? 0 : 1);
    if (most > kListCapacity) {
      return where + " can put " + std::to_string(most) + " targets of category " +
             std::to_string(c) + " into one campaign list, which holds " +
             std::to_string(kListCapacity);
    }
  }
  return {};
}

int16_t build_campaign_lists(const CampaignScan& scan, int16_t& objective_site,
                             std::string& unlisted) {
  clear_lists();
  // Counted exactly, as the free mission counts its cells: with more than
  // 32,767 candidates the draw reaches the first 32,768.
  const int count = static_cast<int>(scan.candidates.size());
  if (count == 0) return -1;
  const int n = world.rng.draw() % count + 1;
  const CampaignPair objective = scan.candidates[n - 1];
  world.site_table[objective.site].cell = cell_number(objective.x, objective.y);
  objective_site = objective.site;

  int total = 0;
  unlisted.clear();
  const int16_t range = range_of_cell(objective.x, objective.y);
  for (const CampaignPair& pair : scan.range_pairs[range]) {
    if (pair.site == objective.site && pair.x == objective.x && pair.y == objective.y) continue;
    if (!append_to_list(pair) && unlisted.empty()) unlisted = unlisted_pair_problem(pair, range);
    ++total;
  }
  // A range of more pairs than the lists can hold always leaves some unlisted;
  // the total stays exact up to the largest 16-bit count.
  return static_cast<int16_t>(std::min(total, static_cast<int>(INT16_MAX)));
}

int16_t create_campaign() {
  const CampaignScan scan = scan_campaign_pairs();
  if (std::string problem = campaign_creation_problem(scan); !problem.empty()) no_campaign(problem);
  int16_t objective_site = 0;
  int16_t total = 0;
  std::string unlisted;
  do {
    total = build_campaign_lists(scan, objective_site, unlisted);
  } while (total < MIN_CAMPAIGN_ENTRIES);
  // The lists have no room for what this build found: no campaign file is
  // written rather than one that leaves targets out.
  if (!unlisted.empty()) no_campaign(unlisted);
  const uint16_t cell = world.site_table[objective_site].cell;
  world.objective = {objective_site, static_cast<uint8_t>(cell & 0xFF),
                     static_cast<uint8_t>(cell >> 8)};
  world.mission_number = 0;
  return total;
}
