// Whether a range's nearby landings repay their walk, range by range. The
// walk costs about the same on any range, a pass over the cycle and an entry
// in a list for each landing on a cell with sites; what it saves is the pairs
// that the runs' nearby searches there would draw one by one, known from the
// runs made so far, and the cost of the skips that replace them. Both are
// reckoned in draws of a search, on the threads that share them: the runs
// spread over all the threads, a range's walk over at most its parts.
#pragma once

#include <cstdint>
#include <span>

#include "free/free_index.h"
#include "model/run_observer.h"

namespace mg {

// A walk's cost in draws of a search, and a search's cost when it skips
// (BM_WalkChoiceCosts in bench/free_mission_bench.cc measures them).
struct WalkCosts {
  double place = 0.55;          // a place of the cycle walked, for one range
  double listed = 1.0;          // an entry in a group's list
  double skipped_search = 120;  // a search that skips its attempts
};

// The walk's cost of a range of the index in draws, on one thread.
double walk_draws(const FreeMissionIndex& index, int16_t range, const WalkCosts& costs = {});

// The ranges worth walking for runs_left more runs, from what the searches
// of runs_sampled runs made (by range) and on this many threads.
WalkedRanges ranges_worth_walking(const FreeMissionIndex& index,
                                  std::span<const RangeSearches> sampled, uint64_t runs_sampled,
                                  uint64_t runs_left, unsigned threads,
                                  const WalkCosts& costs = {});

}  // namespace mg
