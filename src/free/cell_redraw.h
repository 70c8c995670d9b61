// A random cell of a range, as the nearby searches draw it: a column, then a
// row, each the low byte of one draw, the pair drawn again until the cell
// lies in the range. A range of n cells takes 65,536 / n pairs a cell on
// average, so a small range costs tens of thousands of draws per cell.
//
// The column and the row are bits 16 to 23 of two successive states, so
// whether a pair lands depends only on the low 24 bits of the state before
// it, which run through one cycle of 2^24 states. A landing table lists the
// places in that cycle where a pair lands; from any state it tells how many
// draws lie before the next landing pair, and the state jumps over them.
// The cell, the draws it takes and the state after are those of drawing one
// number at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/random.h"
#include "free/place_bits.h"
#include "free/range_cells.h"

namespace mg {

// Draws column then row until the cell lies in the range. The range must
// hold a cell, or this never ends.
uint16_t draw_cell_plainly(const RangeCells& range, Random& rng);

// Where in the cycle of the low 24 bits a pair lands in one range. Places
// count draws from the state whose low 24 bits are 0.
class LandingTable {
 public:
  static constexpr uint32_t kCycle = uint32_t{1} << 24;

  // Every landing of the range's cells; about 256 per cell, 4 bytes each.
  explicit LandingTable(const RangeCells& range);

  // An even number of draws after which, from this state, the next pair
  // lands. Valid only when usable().
  uint32_t draws_to_landing(uint32_t state) const;

  // Whether some pair lands from states of either parity of place; on a
  // range where one parity has no landing the plain loop would not end
  // from half the states, and the table is not used.
  bool usable() const { return !places_[0].empty() && !places_[1].empty(); }
  size_t size() const { return places_[0].size() + places_[1].size(); }
  const std::vector<uint32_t>& places(int parity) const { return places_[parity]; }

 private:
  // The places of landing pairs, sorted, by parity: a state's place is even
  // exactly when its low bit is that of state 0, and a pair drawn from it
  // starts at that place, so only places of that parity can come next.
  std::vector<uint32_t> places_[2];
};

// The same cell through a table: the state jumps to the landing pair, which
// is then drawn.
template <typename Table>
uint16_t draw_cell_by_table(const Table& table, const RangeCells& range, Random& rng) {
  rng.advance(table.draws_to_landing(rng.state()));
  return draw_cell_plainly(range, rng);  // the first pair lands
}

// The redraws of one run, range by range: plain while they are cheap, and
// through a landing table once the plain redraws the run is likely to make
// in that range cost more than building its table.
class CellRedraw {
 public:
  enum class Policy {
    kCosted,      // build a table when it pays
    kPlainOnly,   // never build one
    kTableFirst,  // build a table at the first redraw of every range it fits
  };

  // A range of more cells never gets a table: its plain redraws are short.
  static constexpr int kMaxTableCells = 1024;

  // Shared landings, by range (null for none), serve the ranges that get no
  // table, unless the policy is kPlainOnly.
  explicit CellRedraw(int range_count = 0, Policy policy = Policy::kCosted,
                      std::span<const PlaceBits* const> shared_landings = {});

  uint16_t draw(int16_t range, const RangeCells& cells, Random& rng);

  bool has_table(int16_t range) const;

 private:
  struct RangeRedraws {
    int cells = -1;         // counted at the first redraw
    double table_cost = 0;  // in plain pairs, for a range that may have a table
    uint64_t redraws = 0;
    bool table_tried = false;
    std::unique_ptr<LandingTable> table;
  };

  bool table_pays(const RangeRedraws& redraws) const;
  uint16_t draw_by_landings(const PlaceBits& landings, const RangeCells& cells, Random& rng);
  uint32_t place_of(uint32_t state) const;

  Policy policy_;
  std::vector<RangeRedraws> ranges_;
  std::span<const PlaceBits* const> shared_landings_;
  // The low 24 bits of the state after the last draw through the shared landings, and
  // their place: the searches draw at most once between two cells, so the
  // next place is found by a step or two rather than bit by bit.
  bool place_known_ = false;
  uint32_t known_state_ = 0;
  uint32_t known_place_ = 0;
};

}  // namespace mg
