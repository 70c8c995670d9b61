/*
 * Chooses the ranges whose landings are worth walking for the runs left, weighing both sides in
 * draws. The draws of the sampled searches, less what skipped searches would still cost, are
 * scaled up to the runs left. Against that stands walk_draws, an estimate from the range's cells
 * on the map.
 */
#include "free/walk_choice.h"

#include <algorithm>

namespace mg {

// The lists hold an entry for each landing on a cell of a code with sites,
// once for each of its groups; one group a code is the usual world's case.
double walk_draws(const FreeMissionIndex& index, int16_t range, const WalkCosts& costs) {
  const RangeCells& cells = index.range_cells[static_cast<size_t>(range)];
  uint64_t cells_with_sites = 0;
  for (int cell = 0; cell < kMapCells; ++cell) {
    if (!cells.test(static_cast<uint16_t>(cell))) continue;
    const int8_t tile = index.map->value(static_cast<uint16_t>(cell));
    // The tile is tested first, so that terrain, which may be negative, never indexes the sites.
    cells_with_sites += tile >= kFirstTileCode && index.sites_of_code[tile].count != 0;
  }
  const uint64_t listed =
      std::min(cells_with_sites * NearbyLandings::kLandingsPerCell, NearbyLandings::kMostListed);
  return costs.place * PlaceBits::kCycle + costs.listed * static_cast<double>(listed);
}

WalkedRanges ranges_worth_walking(const FreeMissionIndex& index,
                                  std::span<const RangeSearches> sampled, uint64_t runs_sampled,
                                  uint64_t runs_left, unsigned threads, const WalkCosts& costs) {
  WalkedRanges walked;
  if (runs_sampled == 0 || runs_left == 0) return walked;
  threads = std::max(threads, 1u);
  const double walk_threads = std::min(threads, NearbyLandings::kParts);
  const double runs_ahead = static_cast<double>(runs_left) / static_cast<double>(runs_sampled);
  for (size_t r = 0; r < sampled.size() && r < index.range_cells.size(); ++r) {
    const RangeSearches& searches = sampled[r];
    const double saved = (static_cast<double>(searches.draws) -
                          costs.skipped_search * static_cast<double>(searches.searches)) *
                         runs_ahead;
    // Spares the scan of the whole map in walk_draws.
    if (saved <= 0) continue;
    const double walk = walk_draws(index, static_cast<int16_t>(r), costs);
    // A walk gains nothing from threads beyond its 48 parts: with 96 threads, the saving must
    // exceed twice the walk's cost.
    if (saved / threads > walk / walk_threads) walked.set(r);
  }
  return walked;
}

}  // namespace mg
