// A free mission against its floor, the loading of the same world files. Each
// iteration starts from a fresh world store and uses the next seed.
#include <benchmark/benchmark.h>

#include "base/binary_file.h"
#include "driver/world_store.h"
#include "free/free_mission.h"
#include "support/world_files.h"
#include "world/ranges.h"
#include "world/sites.h"
#include "world/theatre_data.h"
#include "world/world_map.h"

namespace {

// 16 overlapping ranges of 120 rows (1,920 mask rows) over a map whose every
// cell carries one of the tile codes 32 to 127; 100 sites in six groups.
WorldFiles large_world() {
  WorldFiles files;
  uint32_t noise = 12345;
  auto next = [&noise] { return noise = noise * 1103515245u + 12345u, noise >> 16; };
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) files.map.set(x, y, static_cast<uint8_t>(32 + next() % 96));
  }
  for (int i = 0; i < 100; ++i) {
    Site site = make_site(static_cast<uint8_t>(32 + i * 96 / 100), static_cast<uint8_t>(1 + i % 6));
    site.offset_x = static_cast<int16_t>(next() % 4096);
    site.offset_y = static_cast<int16_t>(next() % 4096);
    files.sites.push_back(site);
  }
  for (int r = 0; r < 16; ++r) {
    const int first = r * 8;
    files.ranges.fill(
        files.ranges.add(static_cast<uint8_t>(first), static_cast<uint8_t>(first + 119)));
  }
  files.theatre = theatre_file(std::vector<MapPoint>(20, map_point(500, 600)));
  return files;
}

// One range of four cells, (100, 100) to (101, 101), holding the codes of
// sites 40, 41 and 42 of group 1: every nearby attempt redraws some 16,000
// cell pairs. The other 97 sites have codes that stand only outside the range,
// so most passes end at the primary draw with a failure line.
WorldFiles awkward_world() {
  WorldFiles files;
  files.sites = {make_site(40, 1), make_site(41, 1), make_site(42, 1)};
  for (int i = 0; i < 97; ++i) {
    const auto code = static_cast<uint8_t>(43 + i * 84 / 97);
    files.sites.push_back(make_site(code, 1));
    files.map.set(i, 200 + i % 50, code);
  }
  files.map.set(100, 100, 40).set(101, 100, 41).set(100, 101, 42);
  const int range = files.ranges.add(100, 101);
  files.ranges.set(range, 100, 100).set(range, 101, 100).set(range, 100, 101).set(range, 101, 101);
  files.theatre = theatre_file({map_point(500, 600)});
  return files;
}

struct BenchWorld {
  TempDir dir;
  std::string name;
  explicit BenchWorld(const WorldFiles& files) : name(dir.file("w")) { files.write(dir, "w"); }
};

void load(const std::string& world_name) {
  reset_world_store();
  load_theatre_data(world_name);
  load_world_map(world_name);
  load_sites(world_name);
  load_ranges(world_name);
}

void run_free_mission(benchmark::State& state, const WorldFiles& files) {
  const BenchWorld bench(files);
  uint16_t seed = 0;
  for (auto _ : state) {
    load(bench.name);
    BinaryFile run_log = BinaryFile::open(bench.name + ".all", "wb");
    world.saved_argv = {"missiongen", bench.name, "-1", std::to_string(seed)};
    world.rng.seed(seed++);
    make_free_mission(run_log);
    benchmark::DoNotOptimize(world.target_slots);
  }
}

void run_load(benchmark::State& state, const WorldFiles& files) {
  const BenchWorld bench(files);
  for (auto _ : state) {
    load(bench.name);
    BinaryFile run_log = BinaryFile::open(bench.name + ".all", "wb");
    benchmark::DoNotOptimize(world.range_bits.data());
  }
}

void BM_LoadLargeWorld(benchmark::State& state) {
  run_load(state, large_world());
}
void BM_FreeMissionLargeWorld(benchmark::State& state) {
  run_free_mission(state, large_world());
}
void BM_LoadAwkwardWorld(benchmark::State& state) {
  run_load(state, awkward_world());
}
void BM_FreeMissionAwkwardWorld(benchmark::State& state) {
  run_free_mission(state, awkward_world());
}

BENCHMARK(BM_LoadLargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeMissionLargeWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadAwkwardWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeMissionAwkwardWorld)->Unit(benchmark::kMicrosecond);

}  // namespace
