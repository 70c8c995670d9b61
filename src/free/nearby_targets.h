// The secondary and tertiary targets of a free mission: random cells of the
// primary's range whose tile codes belong to sites of the primary's group.
#pragma once

#include <cstdint>

#include "base/random.h"
#include "free/cell_redraw.h"
#include "free/free_index.h"
#include "model/run_observer.h"
#include "model/selection.h"
#include "model/site_table.h"
#include "model/theatre.h"
#include "model/world_map.h"

namespace mg {

// A search gives up once its attempt counter exceeds this, after 2501 attempts.
constexpr int kNearbyAttemptLimit = 2500;

// The world's index, and the run's own redraws of cells.
struct NearbyCells {
  const FreeMissionIndex& index;
  CellRedraw& redraw;
};

// Places a secondary in target slot 1, waypoint 2 and map point 2; returns
// it, or kNoSite when the search gave up (nothing written then).
int16_t pick_nearby_secondary(int16_t range, int16_t primary, const NearbyCells& cells,
                              const Selection& selection);

// Places a tertiary in target slot 2, rejecting the primary and the given
// secondary (kNoSite for none); false when the search gave up.
bool pick_nearby_tertiary(int16_t range, int16_t primary, int16_t secondary,
                          const NearbyCells& cells, const Selection& selection);

}  // namespace mg
