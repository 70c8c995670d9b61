// Campaign creation and one campaign mission on a world built in code: four
// ranges of 40 x 40 cells, each with 150 site cells of 99 sites, one site in
// ten an objective candidate.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/binary_file.h"
#include "base/random.h"
#include "campaign/campaign_creation.h"
#include "campaign/campaign_mission.h"
#include "driver/world_store.h"
#include "world/ranges.h"

namespace {

constexpr int kRanges = 4;
constexpr int kBlock = 40;
constexpr int kSiteCellsPerRange = 150;
constexpr int kSites = 99;

int block_x(int r) {
  return 20 + (r % 2) * 100;
}
int block_y(int r) {
  return 20 + (r / 2) * 100;
}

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
        mask[x / 8] = static_cast<char>(mask[x / 8] | (0x80 >> (x % 8)));
      }
      bytes += mask;
    }
  }
  return bytes;
}

void load_ranges_through_a_file() {
  char name[] = "/tmp/campaign_bench_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error("no temporary file");
  const std::string bytes = range_file_bytes();
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  const bool loaded = written && read_range_file(name).kind == LoadStatus::kOk;
  std::remove(name);
  if (!loaded) throw std::runtime_error("the bench ranges did not load");
}

void build_world() {
  reset_world_store();
  world.site_count = kSites;
  for (int i = 0; i < kSites; ++i) {
    Site& site = world.site_table[i];
    site.stmp = static_cast<uint8_t>(32 + i);
    site.group = static_cast<uint8_t>(1 + i % 6);
    site.kind_bits = static_cast<uint16_t>((1 << (i % 11)) | (i % 10 == 0 ? 0x8000 : 0));
    site.offset_x = static_cast<int16_t>(37 * i);
    site.offset_y = static_cast<int16_t>(53 * i);
  }
  load_ranges_through_a_file();
  Random layout;
  layout.seed(4242);
  for (int r = 0; r < kRanges; ++r) {
    for (int placed = 0; placed < kSiteCellsPerRange;) {
      const int x = block_x(r) + layout.draw() % kBlock;
      const int y = block_y(r) + layout.draw() % kBlock;
      uint8_t& cell = world.world_map[cell_number(x, y)];
      if (cell != 0) continue;
      cell = static_cast<uint8_t>(32 + layout.draw() % kSites);
      ++placed;
    }
  }
  world.map_point_count = 10;
  for (int16_t& period : world.balance) period = 3;
  world.saved_argv = {"missiongen", "bench", "-3", "1", "c"};
}

void BM_CreateCampaign(benchmark::State& state) {
  build_world();
  uint16_t seed = 0;
  for (auto _ : state) {
    world.rng.seed(seed++);
    benchmark::DoNotOptimize(create_campaign());
  }
}
BENCHMARK(BM_CreateCampaign);

void BM_CampaignMission(benchmark::State& state) {
  build_world();
  world.rng.seed(7);
  create_campaign();
  ListEntry lists[kListCount][kListCapacity];
  std::memcpy(lists, world.campaign_lists, sizeof lists);
  BinaryFile run_log = BinaryFile::open("/dev/null", "wb");
  uint16_t seed = 0;
  for (auto _ : state) {
    // Each run starts from the lists as created.
    std::memcpy(world.campaign_lists, lists, sizeof lists);
    world.rng.seed(seed++);
    make_campaign_mission(run_log);
  }
}
BENCHMARK(BM_CampaignMission);

}  // namespace
