#include "free/nearby_targets.h"

#include "model/placement.h"

namespace mg {

namespace {

struct Candidate {
  int16_t site;  // kNoSite when the cell has no site of the group
  uint16_t cell;
  AttemptFailure failure = AttemptFailure::kTerrain;  // why, when site is kNoSite
};

// The site drawn on a cell among the sites of the primary's group there.
// The candidate draw is made even when the candidate is then rejected.
Candidate candidate_on(uint16_t cell, int16_t primary, const FreeMissionIndex& index, Random& rng,
                       const SiteTable& sites) {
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

// One search's attempts, as its observer hears of them.
struct Attempts {
  int slot;
  int16_t primary;
  int16_t excluded;
  const Selection& selection;
  NearbySearch search;

  // Places the candidate and ends the search, or counts why not.
  bool take(const Candidate& candidate) {
    ++search.attempts;
    if (candidate.site == kNoSite || candidate.site == primary || candidate.site == excluded) {
      if (selection.observer != nullptr) {
        ++search.failures[static_cast<int>(rejection(candidate, primary))];
      }
      return false;
    }
    place_target(slot, candidate.site, candidate.cell & 0xFF, candidate.cell >> 8, selection.sites,
                 selection.theatre);
    search.site = candidate.site;
    search.cell = candidate.cell;
    return true;
  }
};

void draw_attempts(Attempts& attempts, const NearbyCells& cells) {
  Random& rng = attempts.selection.rng;
  const FreeMissionIndex& index = cells.index;
  const int16_t range = attempts.search.range;
  for (int made = 0; made <= kNearbyAttemptLimit; ++made) {
    const uint16_t cell = cells.redraw.draw(range, index.range_cells[range], rng);
    if (attempts.take(candidate_on(cell, attempts.primary, index, rng, attempts.selection.sites))) {
      return;
    }
  }
}

// The same attempts, those that draw no candidate skipped through the
// range's landings: the state jumps to the pair of the next attempt that
// draws one, or past the last attempt.
void skip_attempts(Attempts& attempts, const NearbyLandings& landings, uint8_t group,
                   const FreeMissionIndex& index) {
  Random& rng = attempts.selection.rng;
  const int16_t range = attempts.search.range;
  const bool count_kinds = attempts.selection.observer != nullptr;
  uint32_t left = kNearbyAttemptLimit + 1;
  uint32_t place = Random::draws_between(0, rng.state(), 24);
  while (left != 0) {
    const LandingSkip skip = landings.skip(group, place, left, count_kinds);
    rng.advance(skip.draws);
    NearbySearch& search = attempts.search;
    search.attempts += static_cast<int>(skip.attempts);
    search.failures[static_cast<int>(AttemptFailure::kTerrain)] +=
        static_cast<int>(skip.on_terrain);
    search.failures[static_cast<int>(AttemptFailure::kNoSiteOfCode)] +=
        static_cast<int>(skip.without_sites);
    search.failures[static_cast<int>(AttemptFailure::kNoneOfGroup)] +=
        count_kinds ? static_cast<int>(skip.attempts - skip.on_terrain - skip.without_sites) : 0;
    left -= skip.attempts;
    if (!skip.candidate) return;
    const uint16_t cell = draw_cell_plainly(index.range_cells[range], rng);  // the pair lands
    if (attempts.take(candidate_on(cell, attempts.primary, index, rng, attempts.selection.sites))) {
      return;
    }
    --left;
    place = static_cast<uint32_t>(place + skip.draws + 3) & (PlaceBits::kCycle - 1);
  }
}

// The shared search: slot 1 for the secondary, slot 2 for the tertiary.
int16_t search_nearby(int slot, int16_t range, int16_t primary, int16_t excluded,
                      const NearbyCells& cells, const Selection& selection) {
  Attempts attempts{slot, primary, excluded, selection, NearbySearch{slot, range}};
  const uint64_t draws_before = selection.rng.draws();
  const FreeMissionIndex& index = cells.index;
  const uint8_t group = selection.sites[primary].group;
  const NearbyLandings* landings = static_cast<size_t>(range) < index.nearby_landings.size()
                                       ? index.nearby_landings[range].get()
                                       : nullptr;
  if (landings != nullptr && landings->lists(group)) {
    skip_attempts(attempts, *landings, group, index);
  } else {
    draw_attempts(attempts, cells);
  }
  if (selection.observer != nullptr) {
    attempts.search.draws = selection.rng.draws() - draws_before;
    selection.observer->nearby_search_ended(attempts.search);
  }
  return attempts.search.site;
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
