// Campaign creation and one campaign mission on a world built in code: four
// ranges of 40 x 40 cells, each with 150 site cells of 99 sites, one site in
// ten an objective candidate.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/memory_files.h"
#include "base/random.h"
#include "campaign/campaign_creation.h"
#include "campaign/campaign_mission.h"
#include "model/run_state.h"
#include "world/range_file.h"

namespace mg {

namespace {

constexpr int kRanges = 4;
constexpr int kBlock = 40;
// Must not exceed the 1,600 cells of a block, or the placing loop in build_world would never end.
constexpr int kSiteCellsPerRange = 150;
constexpr int kSites = 99;

int block_x(int r) {
  return 20 + (r % 2) * 100;
}
// Ranges 0 to 3 start at (20, 20), (120, 20), (20, 120) and (120, 120). A fifth would end at row
// 259, past what a byte or the map can hold.
int block_y(int r) {
  return 20 + (r / 2) * 100;
}

// The layout is the range count in byte 0, then from byte 2 room for 16 pairs of first and last
// row, then one 32-byte mask for each row of each range in turn. Range 3 has its pair, 120 and
// 159, in bytes 8 and 9; unused pairs stay zero.
std::string range_file_bytes() {
  std::string bytes(2 + 32, '\0');
  bytes[0] = kRanges;
  for (int r = 0; r < kRanges; ++r) {
    bytes[2 + 2 * r] = static_cast<char>(block_y(r));
    bytes[3 + 2 * r] = static_cast<char>(block_y(r) + kBlock - 1);
  }
  for (int r = 0; r < kRanges; ++r) {
    for (int row = 0; row < kBlock; ++row) {
      std::string mask(32, '\0');
      for (int x = block_x(r); x < block_x(r) + kBlock; ++x) {
        // The leftmost column is the highest bit: column 20 sets 0x08 in byte 2.
        mask[x / 8] = static_cast<char>(mask[x / 8] | (0x80 >> (x % 8)));
      }
      bytes += mask;
    }
  }
  return bytes;
}

// The ranges as the generator's reader makes them from the file's bytes.
void load_ranges_through_the_reader(RangeSet& ranges) {
  MemoryFiles files({{"bench.rng", range_file_bytes()}});
  if (!read_range_file(files, "bench.rng", ranges).ok()) {
    throw std::runtime_error("the bench ranges did not load");
  }
}

std::unique_ptr<RunState> build_world() {
  auto world = std::make_unique<RunState>();
  world->sites.count = kSites;
  for (int16_t i = 0; i < kSites; ++i) {
    Site& site = world->sites[i];
    site.stmp = static_cast<uint8_t>(32 + i);
    site.group = static_cast<uint8_t>(1 + i % 6);
    // One of the low 11 bits, plus the top bit for every tenth site: site 10 gets 0x0400 and
    // 0x8000, so 0x8400.
    site.kind_bits = static_cast<uint16_t>((1 << (i % 11)) | (i % 10 == 0 ? 0x8000 : 0));
    site.offset_x = static_cast<int16_t>(37 * i);
    site.offset_y = static_cast<int16_t>(53 * i);
  }
  load_ranges_through_the_reader(world->ranges);
  // A generator of its own with a fixed seed, so the layout is the same in both benchmarks and
  // world->rng is left alone.
  Random layout;
  layout.seed(4242);
  for (int r = 0; r < kRanges; ++r) {
    for (int placed = 0; placed < kSiteCellsPerRange;) {
      const int x = block_x(r) + layout.draw() % kBlock;
      const int y = block_y(r) + layout.draw() % kBlock;
      uint8_t& cell = world->map.cells[cell_number(x, y)];
      // Site codes start at 32, so a nonzero cell is already taken and is drawn again without
      // counting; each range ends with exactly 150 different site cells.
      if (cell != 0) continue;
      cell = static_cast<uint8_t>(32 + layout.draw() % kSites);
      ++placed;
    }
  }
  world->theatre.map_point_count = 10;
  for (int16_t& period : world->campaign.balance) period = 3;
  return world;
}

// The pair scan runs anew on each call, so BM_CreateCampaign times it together with the creation.
Result<int16_t> create(RunState& world) {
  return create_campaign("bench", scan_campaign_pairs(world.map, world.sites, world.ranges),
                         world.ranges, world.rng, world.sites, world.campaign);
}

// The run log of the benchmarks: every line is dropped.
class NoRunLog : public OutputFile {
 public:
  void append(std::string_view) override {}
  Status finish() override { return {}; }
};

void BM_CreateCampaign(benchmark::State& state) {
  const std::unique_ptr<RunState> world = build_world();
  uint16_t seed = 0;
  for (auto _ : state) {
    world->rng.seed(seed++);
    benchmark::DoNotOptimize(create(*world).ok());
  }
}
BENCHMARK(BM_CreateCampaign);

void BM_CampaignMission(benchmark::State& state) {
  const std::unique_ptr<RunState> world = build_world();
  world->rng.seed(7);
  if (!create(*world).ok()) throw std::runtime_error("the bench campaign was not created");
  ListEntry lists[kListCount][kListCapacity];
  // Creation happens once, outside the timing; this copy lets each iteration put the lists back,
  // and that copying is part of the measured time.
  std::memcpy(lists, world->campaign.lists, sizeof lists);
  NoRunLog run_log;
  uint16_t seed = 0;
  for (auto _ : state) {
    // Each run starts from the lists as created.
    std::memcpy(world->campaign.lists, lists, sizeof lists);
    world->rng.seed(seed++);
    const Status made = make_campaign_mission("benchc.cmp", world->ranges, world->campaign,
                                              {world->rng, world->sites, world->theatre}, run_log);
    if (!made.ok()) {
      state.SkipWithError(made.failure().message.c_str());
      break;
    }
  }
}
BENCHMARK(BM_CampaignMission);

}  // namespace

}  // namespace mg
