#include "campaign/campaign_creation.h"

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

// A pair of a category without a list, or beyond a full list, only counts:
// the checks before the first draw keep both out of every build that can be
// accepted.
void append_to_list(const CampaignPair& pair) {
  const int16_t c = category_of(pair.site);
  if (c >= kListCount || world.list_counts[c] >= kListCapacity) return;
  world.campaign_lists[c][world.list_counts[c]] = {pair.site, pair.x, pair.y};
  ++world.list_counts[c];
}

// What the lists of range r would hold with each candidate of r as the
// objective: the range's pairs of each category, less the objective's own.
struct RangeTally {
  int pairs = 0;
  int of_category[kCategoryCount] = {};
  bool candidate_category[kCategoryCount] = {};
  bool holds_candidate = false;
  int16_t first_site_of_category[kCategoryCount] = {};
};

RangeTally tally_range(const CampaignScan& scan, int r) {
  RangeTally tally;
  for (const CampaignPair& pair : scan.range_pairs[r]) {
    const int16_t c = category_of(pair.site);
    if (tally.of_category[c] == 0) tally.first_site_of_category[c] = pair.site;
    ++tally.of_category[c];
    ++tally.pairs;
    if (is_objective_candidate(pair.site)) {
      tally.candidate_category[c] = true;
      tally.holds_candidate = true;
    }
  }
  return tally;
}

// The most entries list c receives from some objective of the range.
int most_entries(const RangeTally& tally, int c) {
  for (int k = 0; k < kCategoryCount; ++k) {
    if (tally.candidate_category[k] && k != c) return tally.of_category[c];
  }
  return tally.of_category[c] - 1;  // every objective comes out of list c
}

std::string accepted_range_problem(const RangeTally& tally, int r) {
  const std::string where = "range " + std::to_string(r);
  for (int c = kListCount; c < kCategoryCount; ++c) {
    if (tally.of_category[c] > 0) {
      return where + " holds site " + std::to_string(tally.first_site_of_category[c]) +
             " of category " + std::to_string(c) +
             ", and campaign lists exist for categories 0 to " + std::to_string(kListCount - 1) +
             " only";
    }
  }
  for (int c = 0; c < kListCount; ++c) {
    if (const int most = most_entries(tally, c); most > kListCapacity) {
      return where + " would put " + std::to_string(most) + " targets of category " +
             std::to_string(c) + " into one campaign list, which holds " +
             std::to_string(kListCapacity);
    }
  }
  return {};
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
  bool can_finish = false;
  for (int r = 0; r < world.range_count; ++r) {
    const RangeTally tally = tally_range(scan, r);
    // The objective's own pair is the one pair of its range left out.
    if (!tally.holds_candidate || tally.pairs - 1 < MIN_CAMPAIGN_ENTRIES) continue;
    if (std::string problem = accepted_range_problem(tally, r); !problem.empty()) return problem;
    can_finish = true;
  }
  if (!can_finish) {
    return "no range that holds an objective candidate holds " +
           std::to_string(MIN_CAMPAIGN_ENTRIES) + " further targets";
  }
  return {};
}

std::string range_campaign_problem(const CampaignScan& scan, int r) {
  const RangeTally tally = tally_range(scan, r);
  const std::string where = "range " + std::to_string(r);
  if (!tally.holds_candidate) return where + " holds no objective candidate";
  if (tally.pairs - 1 < MIN_CAMPAIGN_ENTRIES) {
    return where + " holds " + std::to_string(tally.pairs - 1) +
           " targets besides its objective, fewer than " + std::to_string(MIN_CAMPAIGN_ENTRIES);
  }
  return accepted_range_problem(tally, r);
}

int16_t build_campaign_lists(const CampaignScan& scan, int16_t& objective_site) {
  clear_lists();
  // The checks before the first draw leave at most 1101 pairs in each range
  // that holds a candidate, so the counts fit their 16 bits.
  const int16_t count = static_cast<int16_t>(scan.candidates.size());
  if (count == 0) return -1;
  const int16_t n = static_cast<int16_t>(world.rng.draw() % count + 1);
  const CampaignPair objective = scan.candidates[n - 1];
  world.site_table[objective.site].cell = cell_number(objective.x, objective.y);
  objective_site = objective.site;

  int16_t total = 0;
  const int16_t range = range_of_cell(objective.x, objective.y);
  for (const CampaignPair& pair : scan.range_pairs[range]) {
    if (pair.site == objective.site && pair.x == objective.x && pair.y == objective.y) continue;
    append_to_list(pair);
    ++total;
  }
  return total;
}

int16_t create_campaign() {
  const CampaignScan scan = scan_campaign_pairs();
  if (std::string problem = campaign_creation_problem(scan); !problem.empty()) {
    fatal("Bad World Specified --> " + world.saved_argv.at(1) +
              ": no campaign can be created: " + problem + "\r\n",
          KeyWait::kYes, 2);
  }
  int16_t objective_site = 0;
  int16_t total = 0;
  do {
    total = build_campaign_lists(scan, objective_site);
  } while (total < MIN_CAMPAIGN_ENTRIES);
  const uint16_t cell = world.site_table[objective_site].cell;
  world.objective = {objective_site, static_cast<uint8_t>(cell & 0xFF),
                     static_cast<uint8_t>(cell >> 8)};
  world.mission_number = 0;
  return total;
}
