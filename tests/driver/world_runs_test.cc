// Runs over a world loaded once give exactly what run_generator gives over
// the whole files, in every mode, one after another on the same WorldRuns,
// though their stores hold none of the world's files, and in mixed modes on
// one WorldRuns as a campaign goes on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/memory_files.h"
#include "driver/missiongen.h"
#include "support/sample_world.h"

namespace mg {

namespace {

// The sample world with the campaign file that a mode -2 run makes on it.
WorldFileSet sample_with_campaign(const std::string& world) {
  MemoryFiles files(sample_world(world));
  run_generator({world, "-2", "7", kSampleCampaign}, files);
  return files.files();
}

WorldFileSet without(WorldFileSet files, const std::vector<std::string>& names) {
  for (const std::string& name : names) files.erase(name);
  return files;
}

struct Ran {
  RunOutcome outcome;
  WorldFileSet files;
};

void expect_same(const Ran& over_world, const Ran& plain, const std::string& what) {
  EXPECT_EQ(over_world.outcome.exit_code, plain.outcome.exit_code) << what;
  EXPECT_EQ(over_world.outcome.console, plain.outcome.console) << what;
  EXPECT_EQ(over_world.outcome.key_wait, plain.outcome.key_wait) << what;
  EXPECT_TRUE(over_world.files == plain.files) << what;
}

Ran plain_run(const std::vector<std::string>& arguments, const WorldFileSet& files) {
  MemoryFiles store(files);
  Ran ran{run_generator(arguments, store), {}};
  ran.files = store.files();
  return ran;
}

TEST(WorldRuns, GiveWhatRunGeneratorGivesInEveryMode) {
  for (const std::string world : {"w", "ds"}) {
    const WorldFileSet files = sample_with_campaign(world);
    const std::vector<std::string> world_files = {world + ".dat", world + ".wld", world + ".mis",
                                                  world + ".rng"};
    for (const std::string mode : {"-1", "-2", "-3", "-4", "-5", "0", "7"}) {
      MemoryFiles probe(files);
      // As for a survey of every seed: the free runs skip their attempts.
      const std::shared_ptr<const SharedWorld> loaded = load_world_once(
          {world, mode, "0", kSampleCampaign}, probe, std::bitset<kMaxRanges>().set());
      ASSERT_NE(loaded, nullptr) << world << " mode " << mode;
      WorldRuns runs(loaded);
      // The restored map of mode -5 is its saved map, which the store keeps.
      const WorldFileSet start =
          without(files, mode == "-5" && world == "ds"
                             ? std::vector<std::string>{"ds.dat", "ds.mis", "ds.rng"}
                             : world_files);
      for (int seed = 0; seed < 10; ++seed) {
        const std::vector<std::string> arguments = {world, mode, std::to_string(seed * 6553),
                                                    kSampleCampaign};
        MemoryFiles store(start);
        Ran over_world{runs.run(arguments, store), {}};
        // The world's files, which the store left out, as they stood.
        over_world.files = store.files();
        for (const std::string& name : world_files) {
          if (files.count(name) != 0 && over_world.files.count(name) == 0) {
            over_world.files[name] = files.at(name);
          }
        }
        expect_same(over_world, plain_run(arguments, files),
                    world + " mode " + mode + " seed " + arguments[2]);
      }
    }
  }
}

// Modes mixed on one WorldRuns, each run on the files the one before it
// left, as a campaign goes on: no run takes what an earlier one left in the
// shared state (a campaign made after campaign missions starts afresh).
TEST(WorldRuns, MixedModesOneAfterAnotherOnTheSameWorldRuns) {
  const WorldFileSet files = sample_with_campaign("ds");
  MemoryFiles probe(files);
  WorldRuns runs(
      load_world_once({"ds", "-3", "0", kSampleCampaign}, probe, std::bitset<kMaxRanges>().set()));
  MemoryFiles over_world(files), plain(files);
  int step = 0;
  for (const std::string mode : {"-3", "-3", "-4", "-2", "-3", "-1", "-2", "-4", "0", "-5", "-3"}) {
    const std::vector<std::string> arguments = {"ds", mode, std::to_string(101 * ++step),
                                                kSampleCampaign};
    const Ran got{runs.run(arguments, over_world), over_world.files()};
    const Ran wanted{run_generator(arguments, plain), plain.files()};
    expect_same(got, wanted, "step " + std::to_string(step) + ": mode " + mode);
  }
}

// The tables as a run finds them once its world is loaded: sites, theatre,
// campaign state and map, byte for byte.
class LoadedTables final : public RunObserver {
 public:
  void world_loaded(const RunState& state) override {
    tables = bytes_of(state.sites) + bytes_of(state.theatre) + bytes_of(state.campaign) +
             bytes_of(state.map);
  }
  std::string tables;

 private:
  template <typename T>
  static std::string bytes_of(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
  }
};

// Each run over the loaded world finds the tables that a fresh load gives,
// whatever the runs before it wrote: free missions, campaigns created and
// continued, runs that fail, in an order where each mode follows the others.
TEST(WorldRuns, FindTheTablesOfAFreshLoadAfterEveryReset) {
  for (const std::string world : {"w", "ds"}) {
    const WorldFileSet files = sample_with_campaign(world);
    MemoryFiles probe(files);
    WorldRuns runs(load_world_once({world, "-1", "0"}, probe, std::bitset<kMaxRanges>().set()));
    int seed = 0;
    for (const std::string mode :
         {"-1", "-2", "-1", "-3", "-1", "-4", "-2", "-3", "-4", "7", "-3", "-1", "-1"}) {
      const std::vector<std::string> arguments = {world, mode, std::to_string(seed),
                                                  kSampleCampaign};
      seed += 4099;
      LoadedTables fresh, reset;
      MemoryFiles plain_store(files);
      run_generator(arguments, plain_store, &fresh);
      MemoryFiles store(files);
      runs.run(arguments, store, &reset);
      ASSERT_FALSE(fresh.tables.empty());
      EXPECT_TRUE(reset.tables == fresh.tables) << world << " mode " << mode << " seed " << seed;
    }
  }
}

// A run of another world, or of mode -5 over a world loaded without the
// restore, loads its own files.
TEST(WorldRuns, LoadTheirOwnWorldWhenTheLoadedOneIsNotTheirs) {
  WorldFileSet files = sample_with_campaign("w");
  files.merge(sample_with_campaign("ds"));
  MemoryFiles probe(files);
  WorldRuns runs(load_world_once({"w", "-1", "0"}, probe));
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"ds", "-1", "5"}, {"w", "-5", "5"}, {"x", "-1", "5"}, {"w", "-1", "5"}}) {
    MemoryFiles store(files);
    Ran over_world{runs.run(arguments, store), {}};
    over_world.files = store.files();
    expect_same(over_world, plain_run(arguments, files), arguments[0] + " " + arguments[1]);
  }
}

// Nothing to share when a run would end before its world is loaded.
TEST(WorldRuns, NoWorldWhenARunEndsBeforeLoading) {
  const WorldFileSet files = sample_world("w");
  for (const char* name : {"w.wld", "w.mis", "w.rng"}) {
    MemoryFiles store(without(files, {name}));
    EXPECT_EQ(load_world_once({"w", "-1", "0"}, store), nullptr) << name;
  }
  MemoryFiles store(files);
  EXPECT_EQ(load_world_once({"w"}, store), nullptr);
  EXPECT_EQ(load_world_once({"w/x", "-1", "0"}, store), nullptr);
}

}  // namespace

}  // namespace mg
