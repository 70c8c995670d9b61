#include "free/nearby_targets.h"

#include "model/placement.h"

namespace mg {

namespace {

struct Candidate {
  int16_t site;  // kNoSite when the cell has no site of the group
  uint16_t cell;
};

// One attempt: the site drawn on a random cell of the range among the sites
// of the primary's group there. The candidate draw is made even when the
// candidate is then rejected.
Candidate draw_candidate(int16_t range, int16_t primary, const FreeMissionIndex& index,
                         const WorldMap& map, Random& rng, const SiteTable& sites) {
  const uint16_t cell = index.cell_redraw.draw(range, index.range_cells[range], rng);
  const int8_t tile = map.value(cell);
  if (tile < kFirstTileCode) return {kNoSite, cell};
  const SiteRun& run = index.sites_of_code[tile];
  const uint8_t group = sites[primary].group;
  int16_t count = 0;
  for (int i = run.first; i < run.first + run.count; ++i) {
    if (sites.sites[i].group == group) ++count;
  }
  if (count == 0) return {kNoSite, cell};
  int16_t t = static_cast<int16_t>(rng.draw() % count + 1);
  for (int i = run.first;; ++i) {
    if (sites.sites[i].group == group && --t == 0) return {static_cast<int16_t>(i), cell};
  }
}

// The shared search: slot 1 for the secondary, slot 2 for the tertiary.
int16_t search_nearby(int slot, int16_t range, int16_t primary, int16_t excluded,
                      const FreeMissionIndex& index, const WorldMap& map, Random& rng,
                      SiteTable& sites, Theatre& theatre) {
  for (int attempts = 0; attempts <= kNearbyAttemptLimit; ++attempts) {
    const Candidate candidate = draw_candidate(range, primary, index, map, rng, sites);
    if (candidate.site == kNoSite || candidate.site == primary || candidate.site == excluded) {
      continue;
    }
    place_target(slot, candidate.site, candidate.cell & 0xFF, candidate.cell >> 8, sites, theatre);
    return candidate.site;
  }
  return kNoSite;
}

}  // namespace

int16_t pick_nearby_secondary(int16_t range, int16_t primary, const FreeMissionIndex& index,
                              const WorldMap& map, Random& rng, SiteTable& sites,
                              Theatre& theatre) {
  return search_nearby(1, range, primary, kNoSite, index, map, rng, sites, theatre);
}

bool pick_nearby_tertiary(int16_t range, int16_t primary, int16_t secondary,
                          const FreeMissionIndex& index, const WorldMap& map, Random& rng,
                          SiteTable& sites, Theatre& theatre) {
  return search_nearby(2, range, primary, secondary, index, map, rng, sites, theatre) != kNoSite;
}

}  // namespace mg
