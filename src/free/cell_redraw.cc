#include "free/cell_redraw.h"

#include <algorithm>
#include <array>
#include <bit>

namespace mg {

namespace {

constexpr uint32_t kLow24 = LandingTable::kCycle - 1;
constexpr int kColumnStates = 1 << 16;  // low 24-bit states whose bits 16 to 23 are one column

// What a table costs against the plain loop, in units of one plain pair
// (two draws and a range test, some 2.6 ns), as the redraw benchmarks
// measure them: a column scanned, a cell solved, the places of one cell's
// landings found and sorted, and one redraw through the table.
constexpr double kColumnScanPairs = 23000;
constexpr double kCellSolvePairs = 1500;
constexpr double kCellLandingsPairs = 800;
constexpr double kTableRedrawPairs = 60;
// A search that finds its target makes a few attempts, one that gives up
// 2,501: before the first redraw of a range, count on this many.
constexpr double kLikelyRedraws = 4;

int cell_of(uint32_t state) {
  return static_cast<int>((state >> 16) & 0xFF);
}

// The rows of each column that the range holds, one bit a row.
using ColumnRows = std::array<std::array<uint64_t, 4>, 256>;

ColumnRows rows_by_column(const RangeCells& range) {
  ColumnRows rows{};
  for (int offset = 0; offset <= range.rows_after_first; ++offset) {
    const int y = range.first_row + offset;
    const uint8_t* mask = range.masks + offset * kMaskBytes;
    for (int byte = 0; byte < kMaskBytes; ++byte) {
      for (int bit = 0; mask[byte] >> bit != 0; ++bit) {
        if ((mask[byte] >> bit) & 1) rows[byte * 8 + 7 - bit][y >> 6] |= uint64_t{1} << (y & 63);
      }
    }
  }
  return rows;
}

bool holds_row(const std::array<uint64_t, 4>& rows, int y) {
  return (rows[y >> 6] >> (y & 63)) & 1;
}

// Most columns of a small range hold no row: those are told without a count.
int row_count(const std::array<uint64_t, 4>& rows) {
  if ((rows[0] | rows[1] | rows[2] | rows[3]) == 0) return 0;
  return std::popcount(rows[0]) + std::popcount(rows[1]) + std::popcount(rows[2]) +
         std::popcount(rows[3]);
}

// Counting stops past the size limit of a table.
int cell_count(const RangeCells& range) {
  int cells = 0;
  for (int offset = 0; offset <= range.rows_after_first && cells <= CellRedraw::kMaxTableCells;
       ++offset) {
    const uint8_t* mask = range.masks + offset * kMaskBytes;
    for (int byte = 0; byte < kMaskBytes; ++byte) cells += std::popcount(mask[byte]);
  }
  return cells;
}

// A column of few rows is solved cell by cell rather than scanned: the
// states s1 = x * 2^16 + 256 h + l (h, l from 0 to 255) whose next state,
// base + a * 256 h + a * l, has row y. For each h the l that fit lie in one
// window of the 256 values a * l, kept sorted.
constexpr int kMostRowsSolved = 8;

class ColumnSolver {
 public:
  constexpr ColumnSolver() {
    for (uint32_t l = 0; l < 256; ++l) low_[l] = {(Random::kMultiplier * l) & kLow24, l};
    std::sort(low_.begin(), low_.end());
    // By bits 16 to 23 of the product, about one value each.
    size_t i = 0;
    for (uint32_t bucket = 0; bucket <= 256; ++bucket) {
      while (i < low_.size() && (low_[i].product >> 16) < bucket) ++i;
      bucket_start_[bucket] = static_cast<uint16_t>(i);
    }
  }

  // Appends the states s1 of column x whose next state has row y.
  void landings(int x, int y, std::vector<uint32_t>& out) const {
    const uint32_t first = static_cast<uint32_t>(x) << 16;
    const uint32_t base = Random::step(first) & kLow24;
    const uint32_t giant = (Random::kMultiplier * 256u) & kLow24;
    for (uint32_t h = 0; h < 256; ++h) {
      // a * l must lie in [window, window + 2^16), modulo 2^24.
      const uint32_t window = ((static_cast<uint32_t>(y) << 16) - base - giant * h) & kLow24;
      const uint32_t end = window + kColumnStates;
      add_between(window, std::min(end, kCycle), first + 256 * h, out);
      if (end > kCycle) add_between(0, end - kCycle, first + 256 * h, out);
    }
  }

 private:
  struct Low {
    uint32_t product;
    uint32_t l;
    constexpr bool operator<(const Low& other) const { return product < other.product; }
  };
  static constexpr uint32_t kCycle = LandingTable::kCycle;

  void add_between(uint32_t from, uint32_t to, uint32_t state, std::vector<uint32_t>& out) const {
    for (size_t i = bucket_start_[from >> 16]; i < low_.size() && low_[i].product < to; ++i) {
      if (low_[i].product >= from) out.push_back(state + low_[i].l);
    }
  }

  std::array<Low, 256> low_{};
  std::array<uint16_t, 257> bucket_start_{};
};

// The same for every range: made once, as the program is built.
constexpr ColumnSolver kColumnSolver;

// In plain pairs: per column, a scan or its cells solved one by one; then
// the places of every landing.
double table_cost(const RangeCells& range) {
  double cost = cell_count(range) * kCellLandingsPairs;
  for (const std::array<uint64_t, 4>& column : rows_by_column(range)) {
    const int rows = row_count(column);
    cost += rows > kMostRowsSolved ? kColumnScanPairs : rows * kCellSolvePairs;
  }
  return cost;
}

// The 2^j-step maps of the low 24 bits.
struct Step {
  uint32_t multiplier;
  uint32_t increment;
};
constexpr std::array<Step, 24> kPowerSteps = [] {
  std::array<Step, 24> steps{};
  Step step{Random::kMultiplier, Random::kIncrement};
  for (Step& power : steps) {
    power = step;
    step = {step.multiplier * step.multiplier, (step.multiplier + 1) * step.increment};
  }
  return steps;
}();

// Replaces each state by its place, Random::draws_between(0, state, 24),
// many at a time, so that their chains of multiplications overlap.
void places_from_origin(std::vector<uint32_t>& states) {
  constexpr size_t kLanes = 64;
  const size_t count = states.size();
  states.resize((count + kLanes - 1) / kLanes * kLanes);  // whole blocks, the loops unrolled
  for (size_t begin = 0; begin < states.size(); begin += kLanes) {
    uint32_t* const targets = states.data() + begin;
    uint32_t from[kLanes] = {};
    uint32_t places[kLanes] = {};
    for (int j = 0; j < 24; ++j) {
      const Step power = kPowerSteps[static_cast<size_t>(j)];
      for (size_t i = 0; i < kLanes; ++i) {
        const uint32_t bit = ((from[i] ^ targets[i]) >> j) & 1;
        const uint32_t taken = 0u - bit;
        from[i] = ((from[i] * power.multiplier + power.increment) & taken) | (from[i] & ~taken);
        places[i] |= bit << j;
      }
    }
    std::copy(places, places + kLanes, targets);
  }
  states.resize(count);
}

// Places are 24 bits: three passes of 8 bits.
void sort_places(std::vector<uint32_t>& places) {
  std::vector<uint32_t> sorted(places.size());
  for (int shift = 0; shift < 24; shift += 8) {
    std::array<uint32_t, 257> starts{};
    for (uint32_t place : places) ++starts[((place >> shift) & 0xFF) + 1];
    for (size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
    for (uint32_t place : places) sorted[starts[(place >> shift) & 0xFF]++] = place;
    places.swap(sorted);
  }
}

}  // namespace

// A copy of the source keeps its state in registers: the masks' bytes, as
// bytes, could alias the source's own.
uint16_t draw_cell_plainly(const RangeCells& range, Random& rng) {
  Random source = rng;
  for (;;) {
    const auto [column, row] = source.draw_pair();
    const uint16_t cell = cell_number(column & 0xFF, row & 0xFF);
    if (range.test(cell)) {
      rng = source;
      return cell;
    }
  }
}

// A pair lands from state s when the column of s1 = step(s) and the row of
// step(s1) are a cell of the range. Column by column: the 65,536 states s1
// of column x, each followed by its row; then the places of the landing
// states, side by side.
LandingTable::LandingTable(const RangeCells& range) {
  const ColumnRows rows = rows_by_column(range);
  std::vector<uint32_t> landings;
  for (int x = 0; x < 256; ++x) {
    const int rows_in_column = row_count(rows[x]);
    if (rows_in_column == 0) continue;
    if (rows_in_column <= kMostRowsSolved) {
      for (int y = 0; y < 256; ++y) {
        if (holds_row(rows[x], y)) kColumnSolver.landings(x, y, landings);
      }
      continue;
    }
    const uint32_t first = static_cast<uint32_t>(x) << 16;
    uint32_t next = Random::step(first) & kLow24;  // the state after s1 = first + t
    for (uint32_t t = 0; t < kColumnStates; ++t, next = (next + Random::kMultiplier) & kLow24) {
      if (holds_row(rows[x], cell_of(next))) landings.push_back(first + t);
    }
  }
  places_from_origin(landings);
  for (uint32_t& place : landings) place = (place - 1) & kLow24;  // the pair starts before s1
  sort_places(landings);
  for (uint32_t place : landings) places_[place & 1].push_back(place);
}

uint32_t LandingTable::draws_to_landing(uint32_t state) const {
  uint32_t place = state & kLow24;
  place = Random::draws_between(0, place, 24);
  const std::vector<uint32_t>& places = places_[place & 1];
  const auto next = std::lower_bound(places.begin(), places.end(), place);
  // Past the last landing the cycle starts again.
  const uint32_t landing = next != places.end() ? *next : places.front() + kCycle;
  return landing - place;
}

CellRedraw::CellRedraw(int range_count, Policy policy,
                       std::span<const PlaceBits* const> shared_landings)
    : policy_(policy),
      ranges_(static_cast<size_t>(range_count)),
      shared_landings_(policy == Policy::kPlainOnly ? decltype(shared_landings){}
                                                    : shared_landings) {}

bool CellRedraw::has_table(int16_t range) const {
  return ranges_[static_cast<size_t>(range)].table != nullptr;
}

// Build when the redraws made so far and those still likely would save,
// drawn through a table, more than the table costs; the total then stays
// within about twice the cheaper of the two.
bool CellRedraw::table_pays(const RangeRedraws& redraws) const {
  if (redraws.cells > kMaxTableCells || policy_ == Policy::kPlainOnly) return false;
  if (policy_ == Policy::kTableFirst) return true;
  const double saved = static_cast<double>(kColumnStates) / redraws.cells - kTableRedrawPairs;
  return (static_cast<double>(redraws.redraws) + kLikelyRedraws) * saved >= redraws.table_cost;
}

uint32_t CellRedraw::place_of(uint32_t state) const {
  constexpr uint32_t kStepsTried = 4;
  state &= kLow24;
  if (place_known_) {
    uint32_t known = known_state_;
    for (uint32_t k = 0; k < kStepsTried; ++k, known = Random::step(known) & kLow24) {
      if (known == state) return (known_place_ + k) & kLow24;
    }
  }
  return Random::draws_between(0, state, 24);
}

// As draw_cell_by_table, the place of the state found from the last one.
uint16_t CellRedraw::draw_by_landings(const PlaceBits& landings, const RangeCells& cells,
                                      Random& rng) {
  const uint32_t place = place_of(rng.state());
  const uint32_t skipped = landings.draws_to_next(place);
  rng.advance(skipped);
  const uint16_t cell = draw_cell_plainly(cells, rng);  // the first pair lands
  place_known_ = true;
  known_state_ = rng.state() & kLow24;
  known_place_ = (place + skipped + 2) & kLow24;
  return cell;
}

uint16_t CellRedraw::draw(int16_t range, const RangeCells& cells, Random& rng) {
  RangeRedraws& redraws = ranges_[static_cast<size_t>(range)];
  if (redraws.table != nullptr) return draw_cell_by_table(*redraws.table, cells, rng);
  if (static_cast<size_t>(range) < shared_landings_.size() && shared_landings_[range] != nullptr) {
    return draw_by_landings(*shared_landings_[range], cells, rng);
  }
  if (redraws.cells < 0) {
    redraws.cells = cell_count(cells);
    if (redraws.cells <= kMaxTableCells) redraws.table_cost = table_cost(cells);
  }
  if (!redraws.table_tried && table_pays(redraws)) {
    redraws.table_tried = true;
    auto table = std::make_unique<LandingTable>(cells);
    if (table->usable()) {
      redraws.table = std::move(table);
      return draw_cell_by_table(*redraws.table, cells, rng);
    }
  }
  ++redraws.redraws;
  return draw_cell_plainly(cells, rng);
}

}  // namespace mg
