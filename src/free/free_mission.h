// Free missions (mode -1): a primary drawn from the whole map, a secondary
// and a tertiary of its group inside its range, and its range's home base.
#pragma once

#include <cstdint>
#include <string>

#include "base/file_store.h"
#include "base/random.h"
#include "base/status.h"
#include "free/cell_redraw.h"
#include "free/free_index.h"
#include "model/range_set.h"
#include "model/run_observer.h"
#include "model/selection.h"
#include "model/site_table.h"
#include "model/theatre.h"
#include "model/world_map.h"

namespace mg {

struct PrimaryDraw {
  int16_t site;   // the drawn site, placed or not
  int16_t range;  // the first range of its cell, or -1 when it has no counting cell
};

// Draws a site and one of its counting cells and places it as the primary;
// a site without a counting cell is drawn but nothing is written.
PrimaryDraw pick_random_primary(const FreeMissionIndex& index, const Selection& selection);

// Repeats passes until one places all three targets, logging each primary
// that could not be placed, then assigns the home base. A world on which no
// pass can complete fails before the first draw. The index is of the world
// the selection's sites were loaded with.
// The redraw policy changes only how fast the cells are drawn.
Status make_free_mission(const std::string& world_name, const FreeMissionIndex& index,
                         const Selection& selection, OutputFile& run_log,
                         CellRedraw::Policy redraw_policy = CellRedraw::Policy::kCosted);

}  // namespace mg
