#include "free/nearby_landings.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>

#include "base/random.h"
#include "model/units.h"

namespace mg {

namespace {

constexpr uint32_t kCycle = PlaceBits::kCycle;
constexpr uint32_t kLow24 = kCycle - 1;

// What a pair landing on a cell means to an attempt: the cell is outside the
// range, terrain, of a code without sites, or of this tile code.
enum CellClass : uint8_t { kOutside = 0, kTerrain = 1, kWithoutSites = 2 };

using GroupPlaces = std::array<std::array<std::vector<uint32_t>, 2>, 256>;

// Runs tasks 0 to count - 1 on this many threads (0 for as many as the
// machine has), this one among them; when no thread can be had, this one
// runs them all.
template <typename Task>
void walk_side_by_side(size_t count, unsigned threads, const Task& task) {
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t t = next++; t < count; t = next++) task(t);
  };
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (size_t i = 1; i < std::min<size_t>(count, threads); ++i) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& worker : workers) worker.join();
}

}  // namespace

// One range's walk: what each cell means, and by part the places of the
// landings on each group's cells, to be joined in the order of the parts.
struct NearbyLandings::Walk {
  std::array<uint8_t, kMapCells> class_of_cell{};
  std::array<std::vector<uint8_t>, 128> groups_of_code;  // the listed ones
  std::array<GroupPlaces, kParts> parts;
  NearbyLandings* landings = nullptr;

  // The cells of the range, and its groups listed unless their cells would
  // give them more landings than a list may hold.
  Walk(const RangeCells& range, const WorldMap& map, const std::array<SiteRun, 128>& sites_of_code,
       const std::array<std::vector<uint8_t>, 128>& groups, NearbyLandings& built);
  void walk_word(uint32_t part, uint32_t first, const std::array<uint16_t, 64>& cells);
  void count(uint32_t part);
  void join();
};

namespace {

// The cells of the pairs from 64 places of the cycle on: the pair from the
// state at place p is drawn from the states at p + 1 (the column) and p + 2
// (the row). The states are stepped eight apart, in chains that do not wait
// on each other; ahead holds those at the next 64 places' p + 1 to p + 8.
class PairCells {
 public:
  explicit PairCells(uint32_t first) {
    for (uint32_t i = 0; i < 8; ++i) ahead_[i] = Random::advanced(0, first + 1 + i) & kLow24;
  }

  const std::array<uint16_t, 64>& next() {
    std::array<uint32_t, 72> states;
    std::copy(ahead_.begin(), ahead_.end(), states.begin());
    for (size_t i = 8; i < states.size(); ++i) {
      states[i] = (states[i - 8] * kEightMultiplier + kEightIncrement) & kLow24;
    }
    for (size_t i = 0; i < 64; ++i) {
      cells_[i] =
          static_cast<uint16_t>(((states[i + 1] >> 8) & 0xFF00) | ((states[i] >> 16) & 0xFF));
    }
    std::copy(states.begin() + 64, states.end(), ahead_.begin());
    return cells_;
  }

 private:
  static constexpr uint32_t kEightIncrement = Random::advanced(0, 8);
  static constexpr uint32_t kEightMultiplier = Random::advanced(1, 8) - kEightIncrement;
  std::array<uint32_t, 8> ahead_;
  std::array<uint16_t, 64> cells_;
};

// One part of the cycle for every range walked: each pair's cell is found
// once for all of them.
void walk_part(uint32_t part, const std::vector<NearbyLandings::Walk*>& walks) {
  const uint32_t begin = PlaceBits::part_start(part, NearbyLandings::kParts);
  const uint32_t end = PlaceBits::part_start(part + 1, NearbyLandings::kParts);
  PairCells pairs(begin);
  for (uint32_t first = begin; first < end; first += 64) {
    const std::array<uint16_t, 64>& cells = pairs.next();
    for (NearbyLandings::Walk* walk : walks) walk->walk_word(part, first, cells);
  }
  for (NearbyLandings::Walk* walk : walks) walk->count(part);
}

}  // namespace

namespace {

// The distinct groups of the sites of each tile code.
std::array<std::vector<uint8_t>, 128> groups_of_codes(const std::array<SiteRun, 128>& sites_of_code,
                                                      const SiteTable& sites) {
  std::array<std::vector<uint8_t>, 128> groups;
  for (int code = kFirstTileCode; code < 128; ++code) {
    const SiteRun& run = sites_of_code[code];
    for (int i = run.first; i < run.first + run.count; ++i) {
      std::vector<uint8_t>& of_code = groups[code];
      if (std::find(of_code.begin(), of_code.end(), sites.sites[i].group) == of_code.end()) {
        of_code.push_back(sites.sites[i].group);
      }
    }
  }
  return groups;
}

}  // namespace

// A word of places at a time, the bits set without branches: most places
// land nowhere.
void NearbyLandings::Walk::walk_word(uint32_t part, uint32_t first,
                                     const std::array<uint16_t, 64>& cells) {
  GroupPlaces& of_group = parts[part];
  uint64_t landed = 0;
  uint64_t on_terrain = 0;
  uint64_t without_sites = 0;
  for (uint32_t bit = 0; bit < 64; ++bit) {
    const uint8_t cell_class = class_of_cell[cells[bit]];
    landed |= uint64_t{cell_class != kOutside} << bit;
    on_terrain |= uint64_t{cell_class == kTerrain} << bit;
    without_sites |= uint64_t{cell_class == kWithoutSites} << bit;
    if (cell_class < kFirstTileCode) continue;
    for (uint8_t group : groups_of_code[cell_class])
      of_group[group][bit & 1].push_back(first + bit);
  }
  landings->landings_.set_word(first, landed);
  landings->on_terrain_.set_word(first, on_terrain);
  landings->without_sites_.set_word(first, without_sites);
}

void NearbyLandings::Walk::count(uint32_t part) {
  const uint32_t begin = PlaceBits::part_start(part, kParts);
  const uint32_t end = PlaceBits::part_start(part + 1, kParts);
  for (PlaceBits* bits :
       {&landings->landings_, &landings->on_terrain_, &landings->without_sites_}) {
    bits->count(begin, end);
  }
}

void NearbyLandings::Walk::join() {
  for (int group = 0; group < 256; ++group) {
    for (int parity = 0; parity < 2; ++parity) {
      std::vector<uint32_t>& joined = landings->of_group_[group][parity];
      size_t size = 0;
      for (const GroupPlaces& part : parts) size += part[group][parity].size();
      joined.reserve(size);
      for (GroupPlaces& part : parts) {
        joined.insert(joined.end(), part[group][parity].begin(), part[group][parity].end());
        part[group][parity] = {};
      }
    }
  }
  landings->landings_.sum_counts();
  landings->on_terrain_.sum_counts();
  landings->without_sites_.sum_counts();
}

NearbyLandings::Walk::Walk(const RangeCells& range, const WorldMap& map,
                           const std::array<SiteRun, 128>& sites_of_code,
                           const std::array<std::vector<uint8_t>, 128>& groups,
                           NearbyLandings& built)
    : landings(&built) {
  std::array<uint64_t, 256> cells_of_group{};
  for (int cell = 0; cell < kMapCells; ++cell) {
    if (!range.test(static_cast<uint16_t>(cell))) continue;
    const int8_t tile = map.value(static_cast<uint16_t>(cell));
    uint8_t& cell_class = class_of_cell[static_cast<size_t>(cell)];
    if (tile < kFirstTileCode) {
      cell_class = kTerrain;
    } else if (sites_of_code[tile].count == 0) {
      cell_class = kWithoutSites;
    } else {
      cell_class = static_cast<uint8_t>(tile);
      for (uint8_t group : groups[tile]) ++cells_of_group[group];
    }
  }
  // The groups of fewest cells first: their attempts fail most often.
  std::array<uint8_t, 256> by_cells;
  for (int group = 0; group < 256; ++group) by_cells[group] = static_cast<uint8_t>(group);
  std::stable_sort(by_cells.begin(), by_cells.end(),
                   [&](uint8_t a, uint8_t b) { return cells_of_group[a] < cells_of_group[b]; });
  uint64_t listed = 0;
  for (uint8_t group : by_cells) {
    listed += cells_of_group[group] * kLandingsPerCell;
    if (listed <= kMostListed) built.listed_.set(group);
  }
  for (int code = kFirstTileCode; code < 128; ++code) {
    for (uint8_t group : groups[code]) {
      if (built.listed_.test(group)) groups_of_code[code].push_back(group);
    }
  }
}

// One pass over the cycle for all the ranges walked; a range whose walk
// runs out of memory gets no landings.
std::vector<std::shared_ptr<const NearbyLandings>> NearbyLandings::for_ranges(
    const std::vector<RangeCells>& ranges, const WorldMap& map,
    const std::array<SiteRun, 128>& sites_of_code, const SiteTable& sites,
    std::bitset<kMaxRanges> walked, unsigned threads) {
  const std::array<std::vector<uint8_t>, 128> groups = groups_of_codes(sites_of_code, sites);
  const size_t count = ranges.size();
  std::vector<std::unique_ptr<NearbyLandings>> building(count);
  std::vector<std::unique_ptr<Walk>> walks(count);
  std::vector<Walk*> walking;
  for (size_t r = 0; r < count; ++r) {
    if (!walked.test(r)) continue;
    try {
      building[r].reset(new NearbyLandings);
      walks[r] = std::make_unique<Walk>(ranges[r], map, sites_of_code, groups, *building[r]);
      walking.push_back(walks[r].get());
    } catch (const std::bad_alloc&) {
      building[r] = nullptr;
    }
  }
  std::atomic<bool> failed{false};
  if (!walking.empty()) {
    walk_side_by_side(kParts, threads, [&](size_t part) {
      try {
        walk_part(static_cast<uint32_t>(part), walking);
      } catch (const std::bad_alloc&) {
        failed = true;
      }
    });
  }
  std::vector<std::shared_ptr<const NearbyLandings>> built(count);
  if (failed) return built;
  for (size_t r = 0; r < count; ++r) {
    if (building[r] == nullptr) continue;
    try {
      walks[r]->join();
    } catch (const std::bad_alloc&) {
      continue;
    }
    walks[r] = nullptr;
    const PlaceBits& landed = building[r]->landings_;
    if (landed.total(0) != 0 && landed.total(1) != 0) built[r] = std::move(building[r]);
  }
  return built;
}

// The skipped attempts end at the pair that draws the candidate, or after
// the last attempt left, which lands a whole number of rounds of the cycle
// later when the range has few landings.
LandingSkip NearbyLandings::skip(uint8_t group, uint32_t place, uint32_t attempts_left,
                                 bool count_kinds) const {
  const int parity = static_cast<int>(place & 1);
  const std::vector<uint32_t>& candidates = of_group_[group][parity];
  const uint64_t landed_before = landings_.before(place, parity);
  LandingSkip skip;
  uint64_t end = 0;  // past the last pair skipped, on the cycle unrolled
  if (!candidates.empty()) {
    const auto next = std::lower_bound(candidates.begin(), candidates.end(), place);
    const uint64_t at = next != candidates.end() ? *next : uint64_t{candidates.front()} + kCycle;
    const uint64_t failed = landings_.before_unrolled(at, parity) - landed_before;
    if (failed < attempts_left) {
      skip = {at - place, static_cast<uint32_t>(failed), true};
      end = at;
    }
  }
  if (!skip.candidate) {
    const uint64_t last = landed_before + attempts_left - 1;
    const uint32_t total = landings_.total(parity);
    const uint64_t at =
        last / total * kCycle + landings_.nth(static_cast<uint32_t>(last % total), parity);
    skip = {at + 2 - place, attempts_left, false};
    end = at + 1;
  }
  if (count_kinds) {
    skip.on_terrain = static_cast<uint32_t>(on_terrain_.before_unrolled(end, parity) -
                                            on_terrain_.before(place, parity));
    skip.without_sites = static_cast<uint32_t>(without_sites_.before_unrolled(end, parity) -
                                               without_sites_.before(place, parity));
  }
  return skip;
}

}  // namespace mg
