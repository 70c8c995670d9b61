#include "free/nearby_targets.h"

#include "model/placement.h"

namespace mg {

namespace {

struct Candidate {
  int16_t site;  // kNoSite when the cell has no site of the group
  uint16_t cell;
  AttemptFailure failure = AttemptFailure::kTerrain;  // why, when site is kNoSite
};

// One attempt: the site drawn on a random cell of the range among the sites
// of the primary's group there. The candidate draw is made even when the
// candidate is then rejected.
Candidate draw_candidate(int16_t range, int16_t primary, const NearbyCells& cells, Random& rng,
                         const SiteTable& sites) {
  const FreeMissionIndex& index = cells.index;
  const uint16_t cell = cells.redraw.draw(range, index.range_cells[range], rng);
  const int8_t tile = index.map->value(cell);
  if (tile < kFirstTileCode) return {kNoSite, cell, AttemptFailure::kTerrain};
  const SiteRun& run = index.sites_of_code[tile];
  if (run.count == 0) return {kNoSite, cell, AttemptFailure::kNoSiteOfCode};
  const uint8_t group = sites[primary].group;
  int16_t count = 0;
  for (int i = run.first; i < run.first + run.count; ++i) {
    if (sites.sites[i].group == group) ++count;
  }
  if (count == 0) return {kNoSite, cell, AttemptFailure::kNoneOfGroup};
  int16_t t = static_cast<int16_t>(rng.draw() % count + 1);
  for (int i = run.first;; ++i) {
    if (sites.sites[i].group == group && --t == 0) return {static_cast<int16_t>(i), cell};
  }
}

AttemptFailure rejection(const Candidate& candidate, int16_t primary) {
  if (candidate.site == kNoSite) return candidate.failure;
  return candidate.site == primary ? AttemptFailure::kWasPrimary : AttemptFailure::kWasExcluded;
}

// The shared search: slot 1 for the secondary, slot 2 for the tertiary.
int16_t search_nearby(int slot, int16_t range, int16_t primary, int16_t excluded,
                      const NearbyCells& cells, const Selection& selection) {
  auto& [rng, sites, theatre, observer] = selection;
  NearbySearch search{slot, range};
  const uint64_t draws_before = rng.draws();
  for (int attempts = 0; attempts <= kNearbyAttemptLimit; ++attempts) {
    const Candidate candidate = draw_candidate(range, primary, cells, rng, sites);
    ++search.attempts;
    if (candidate.site == kNoSite || candidate.site == primary || candidate.site == excluded) {
      if (observer != nullptr) ++search.failures[static_cast<int>(rejection(candidate, primary))];
      continue;
    }
    place_target(slot, candidate.site, candidate.cell & 0xFF, candidate.cell >> 8, sites, theatre);
    search.site = candidate.site;
    search.cell = candidate.cell;
    break;
  }
  if (observer != nullptr) {
    search.draws = rng.draws() - draws_before;
    observer->nearby_search_ended(search);
  }
  return search.site;
}

}  // namespace

int16_t pick_nearby_secondary(int16_t range, int16_t primary, const NearbyCells& cells,
                              const Selection& selection) {
  return search_nearby(1, range, primary, kNoSite, cells, selection);
}

bool pick_nearby_tertiary(int16_t range, int16_t primary, int16_t secondary,
                          const NearbyCells& cells, const Selection& selection) {
  return search_nearby(2, range, primary, secondary, cells, selection) != kNoSite;
}

}  // namespace mg
