// The survey engine: each seed's outcome is exactly what the real missiongen
// gives on a copy of the directory, whatever the threads; a stop ends it
// cleanly; a refused world gives its one message.
#include "missionkit/survey/survey_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <thread>

#include "base/memory_files.h"
#include "driver/missiongen.h"
#include "model/records.h"
#include "output/mission_file.h"
#include "support/build_kind.h"
#include "support/run_binary.h"
#include "survey_worlds.h"
#include "world/world_files.h"

namespace mg {

namespace {

using kit::SeedChanges;
using kit::SeedOutcome;
using kit::SeedResult;
using kit::SurveyControl;
using kit::SurveyFiles;
using kit::SurveyRequest;
using kit::SurveyResult;

struct Recorded {
  SeedOutcome outcome;
  SeedChanges changes;
};

// Every seed's outcome and changes, in seed order.
struct Recorder {
  std::mutex mutex;
  std::vector<Recorded> seeds;

  SurveyControl control() {
    SurveyControl control;
    control.record = [this](const SeedOutcome& outcome, const SeedChanges& changes) {
      const std::lock_guard<std::mutex> lock(mutex);
      seeds.push_back({outcome, changes});
    };
    return control;
  }
  void sort() {
    std::sort(seeds.begin(), seeds.end(),
              [](const Recorded& a, const Recorded& b) { return a.outcome.seed < b.outcome.seed; });
  }
};

SurveyRequest request_for(int16_t mode, uint16_t first_seed, uint16_t seeds, unsigned jobs) {
  SurveyRequest request;
  request.world = kSurveyWorld;
  request.mode = mode;
  if (is_campaign_mode(mode)) request.campaign = kSurveyCampaign;
  request.first_seed = first_seed;
  request.last_seed = static_cast<uint16_t>(first_seed + seeds - 1);
  request.jobs = jobs;
  return request;
}

// The directory after the run as the survey saw it: the starting files with
// what the run wrote over them and without what it removed.
WorldFileSet files_after(const WorldFileSet& before, const SeedChanges& changes) {
  WorldFileSet after = before;
  for (const auto& [name, bytes] : changes.written) after[name] = bytes;
  for (const std::string& name : changes.removed) after.erase(name);
  return after;
}

std::string first_difference(const WorldFileSet& expected, const WorldFileSet& actual) {
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) return name + " missing";
    if (found->second != bytes) return name + " differs";
  }
  for (const auto& [name, bytes] : actual) {
    if (expected.count(name) == 0) return name + " appeared";
  }
  return {};
}

// What the mission file of a run names in its three target slots.
std::array<int16_t, 3> mission_sites(const std::string& bytes) {
  MissionFile mission{};
  std::memcpy(&mission, bytes.data(), std::min(bytes.size(), sizeof mission));
  return {mission.target_slots[0].site_index, mission.target_slots[1].site_index,
          mission.target_slots[2].site_index};
}

// Where one recorded seed and the real program's run on a copy of the
// directory disagree, or empty.
std::string compare_with_missiongen(const WorldFileSet& world, const SurveyRequest& request,
                                    const Recorded& seed) {
  TempDir dir;
  write_world(dir, world);
  const WatchedRunResult real =
      run_program_watched(dir.path(), request.arguments(seed.outcome.seed), {});
  const WorldFileSet after = read_world(dir);
  const std::string label = "seed " + std::to_string(seed.outcome.seed) + ": ";
  if (real.exit_code != seed.outcome.run.exit_code) {
    return label + "exit code " + std::to_string(real.exit_code) + ", survey " +
           std::to_string(seed.outcome.run.exit_code);
  }
  if (real.console != seed.outcome.run.console) return label + "console differs";
  if (const std::string diff = first_difference(files_after(world, seed.changes), after);
      !diff.empty()) {
    return label + diff;
  }
  const bool wrote_mission = seed.changes.written.count(kMissionFileName) != 0;
  if ((seed.outcome.result == SeedResult::kMission) !=
      (real.exit_code == 0 && (wrote_mission || request.mode == kModeNewCampaign))) {
    return label + "counted as the wrong kind of outcome";
  }
  if (wrote_mission && real.exit_code == 0 &&
      mission_sites(after.at(kMissionFileName)) != seed.outcome.sites) {
    return label + "targets differ from the mission file";
  }
  return {};
}

// A figure over the seeds from its values, sorted: the lower middle value,
// the value at the nearest rank of 99%, and the first seed with the maximum.
void expect_distribution(const kit::Distribution& d,
                         const std::vector<std::pair<uint64_t, uint16_t>>& values,
                         const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(d.runs, values.size());
  if (values.empty()) return;
  std::vector<std::pair<uint64_t, uint16_t>> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  uint64_t total = 0;
  for (const auto& [value, seed] : sorted) total += value;
  size_t rank = 1;
  while (rank * 100 < sorted.size() * 99) ++rank;
  const auto first_max = std::lower_bound(sorted.begin(), sorted.end(),
                                          std::pair<uint64_t, uint16_t>{sorted.back().first, 0});
  EXPECT_EQ(d.total, total);
  EXPECT_EQ(d.median, sorted[(sorted.size() - 1) / 2].first);
  EXPECT_EQ(d.p99, sorted[rank - 1].first);
  EXPECT_EQ(d.max, sorted.back().first);
  EXPECT_EQ(d.max_seed, first_max->second);
}

// The sums of the result from the seeds' own records: the figures of the
// runs that completed, and the messages most frequent first, then by first
// seed.
void expect_sums_of_the_seeds(const SurveyResult& result, const std::vector<Recorded>& seeds) {
  std::vector<std::pair<uint64_t, uint16_t>> draws, passes;
  std::vector<kit::MessageTally> messages;
  for (const Recorded& recorded : seeds) {
    const SeedOutcome& seed = recorded.outcome;
    if (seed.result != SeedResult::kError) {
      draws.emplace_back(seed.draws, seed.seed);
      if (result.request.mode == kModeFree && seed.result == SeedResult::kMission) {
        passes.emplace_back(seed.passes, seed.seed);
      }
      continue;
    }
    const auto same = std::find_if(messages.begin(), messages.end(), [&](const auto& m) {
      return m.message == seed.run.console && m.exit_code == seed.run.exit_code;
    });
    if (same != messages.end()) {
      ++same->count;
    } else {
      messages.push_back({seed.run.console, seed.run.exit_code, seed.run.key_wait, 1, seed.seed});
    }
  }
  expect_distribution(result.draws, draws, "draws");
  expect_distribution(result.passes, passes, "passes");
  std::stable_sort(messages.begin(), messages.end(),
                   [](const auto& a, const auto& b) { return a.count > b.count; });
  ASSERT_EQ(result.messages.size(), messages.size());
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(result.messages[i].message, messages[i].message) << i;
    EXPECT_EQ(result.messages[i].count, messages[i].count) << i;
    EXPECT_EQ(result.messages[i].first_seed, messages[i].first_seed) << i;
  }
}

struct MatchCase {
  const char* world;  // "sample" or "damaged"
  int16_t mode;
  uint16_t first_seed;
};

std::string case_name(const ::testing::TestParamInfo<MatchCase>& info) {
  const int16_t mode = info.param.mode;
  return std::string(info.param.world) + "_mode_" + (mode < 0 ? "minus_" : "") +
         std::to_string(mode < 0 ? -mode : mode);
}

class SurveyMatchesMissiongen : public ::testing::TestWithParam<MatchCase> {};

constexpr uint16_t kSeedsPerCase = 200;

// 200 seeds of the mode surveyed, each compared with a run of the real
// program (under the sanitizers an even sample of them, the last included).
TEST_P(SurveyMatchesMissiongen, EveryOutcomeAndEveryChangedFile) {
  const MatchCase& c = GetParam();
  const WorldFileSet& world =
      std::string(c.world) == "sample" ? survey_sample_world() : survey_damaged_world();
  TempDir dir;
  write_world(dir, world);
  const Result<SurveyFiles> loaded =
      kit::load_survey_files(dir.path(), kSurveyWorld, kSurveyCampaign);
  ASSERT_TRUE(loaded.ok()) << loaded.failure().message;
  const SurveyFiles& files = loaded.value();
  const SurveyRequest request = request_for(c.mode, c.first_seed, kSeedsPerCase, 0);
  Recorder recorder;
  const SurveyResult result = kit::run_survey(files, request, recorder.control());
  recorder.sort();
  ASSERT_EQ(recorder.seeds.size(), kSeedsPerCase);
  EXPECT_EQ(result.seeds_run, kSeedsPerCase);
  expect_sums_of_the_seeds(result, recorder.seeds);
  EXPECT_EQ(result.missions + result.no_missions + result.errors, kSeedsPerCase);
  EXPECT_EQ(read_world(dir), world) << "the survey wrote to its directory";

  std::vector<std::string> problems(recorder.seeds.size());
  std::vector<std::thread> threads;
  constexpr size_t kThreads = 8;
  constexpr size_t kStep = kThreads * kHeavyCaseStride;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (size_t i = (t + 1) * kHeavyCaseStride - 1; i < recorder.seeds.size(); i += kStep) {
        problems[i] = compare_with_missiongen(world, request, recorder.seeds[i]);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  uint32_t errors = 0;
  for (size_t i = 0; i < recorder.seeds.size(); ++i) {
    EXPECT_EQ(problems[i], "");
    errors += recorder.seeds[i].outcome.result == SeedResult::kError ? 1 : 0;
  }
  EXPECT_EQ(errors, result.errors);
}

// Each mode's seeds from a different part of the seed range, the last one
// included.
const MatchCase kMatchCases[] = {
    {"sample", -1, 0},      {"sample", -2, 10007},  {"sample", -3, 20011},  {"sample", -4, 30011},
    {"sample", -5, 40009},  {"sample", 7, 65336},   {"damaged", -1, 50021}, {"damaged", -2, 1201},
    {"damaged", -3, 33333}, {"damaged", -4, 60013}, {"damaged", -5, 7777},  {"damaged", 7, 25000},
};
INSTANTIATE_TEST_SUITE_P(Worlds, SurveyMatchesMissiongen, ::testing::ValuesIn(kMatchCases),
                         case_name);

// The damaged world fails some seeds of a free mission and not others, so
// the comparison above meets both.
TEST(SurveyDamagedWorld, MixesMissionsAndErrors) {
  SurveyFiles files;
  files.files = survey_damaged_world();
  const SurveyResult result =
      kit::run_survey(files, request_for(kModeFree, 50021, kSeedsPerCase, 0));
  EXPECT_GT(result.missions, 0u);
  ASSERT_GT(result.errors, 0u);
  EXPECT_NE(result.messages[0].message.find("outside 1 to 6"), std::string::npos)
      << result.messages[0].message;
  // Each refusal names its primary as data: a site of group 9 in these files.
  const std::string& sites = files.files.at(std::string(kSurveyWorld) + ".mis");
  for (const kit::MessageTally& message : result.messages) {
    ASSERT_GE(message.refused_primary, 0) << message.message;
    const size_t at = 2 + sizeof(Site) * static_cast<size_t>(message.refused_primary);
    EXPECT_EQ(sites[at + offsetof(Site, group)], 9) << message.message;
    EXPECT_NE(message.message.find("site " + std::to_string(message.refused_primary) + ","),
              std::string::npos)
        << message.message;
  }
}

void expect_same_result(const SurveyResult& a, const SurveyResult& b) {
  EXPECT_EQ(a.seeds_run, b.seeds_run);
  EXPECT_EQ(a.missions, b.missions);
  EXPECT_EQ(a.no_missions, b.no_missions);
  EXPECT_EQ(a.errors, b.errors);
  ASSERT_EQ(a.messages.size(), b.messages.size());
  for (size_t i = 0; i < a.messages.size(); ++i) {
    EXPECT_EQ(a.messages[i].message, b.messages[i].message);
    EXPECT_EQ(a.messages[i].count, b.messages[i].count);
    EXPECT_EQ(a.messages[i].first_seed, b.messages[i].first_seed);
  }
  for (int s = 0; s < kMaxSites; ++s) {
    EXPECT_EQ(a.sites[s].as_target, b.sites[s].as_target) << "site " << s;
    EXPECT_EQ(a.sites[s].as_objective, b.sites[s].as_objective) << "site " << s;
    EXPECT_EQ(a.sites[s].in_lists, b.sites[s].in_lists) << "site " << s;
  }
  EXPECT_EQ(a.range_missions, b.range_missions);
  EXPECT_EQ(a.cell_targets, b.cell_targets);
  for (const auto& [x, y] : {std::pair{a.draws, b.draws}, std::pair{a.passes, b.passes}}) {
    EXPECT_EQ(x.runs, y.runs);
    EXPECT_EQ(x.total, y.total);
    EXPECT_EQ(x.median, y.median);
    EXPECT_EQ(x.p99, y.p99);
    EXPECT_EQ(x.max, y.max);
    EXPECT_EQ(x.max_seed, y.max_seed);
  }
}

class SurveyThreads : public ::testing::TestWithParam<int16_t> {};

// Few enough for the ThreadSanitizer build, where a free mission of the
// sample world takes some 50 ms.
constexpr uint16_t kThreadedSeeds = 64;

// Eight threads give what one gives, seed by seed and in every sum.
TEST_P(SurveyThreads, GiveWhatOneThreadGives) {
  SurveyFiles files;
  files.files = survey_damaged_world();
  Recorder one, eight;
  const SurveyResult alone =
      kit::run_survey(files, request_for(GetParam(), 900, kThreadedSeeds, 1), one.control());
  const SurveyResult shared =
      kit::run_survey(files, request_for(GetParam(), 900, kThreadedSeeds, 8), eight.control());
  EXPECT_EQ(alone.request.jobs, 1u);
  EXPECT_EQ(shared.request.jobs, 8u);
  expect_same_result(alone, shared);
  one.sort();
  eight.sort();
  ASSERT_EQ(one.seeds.size(), eight.seeds.size());
  for (size_t i = 0; i < one.seeds.size(); ++i) {
    const SeedOutcome& a = one.seeds[i].outcome;
    const SeedOutcome& b = eight.seeds[i].outcome;
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.run.console, b.run.console);
    EXPECT_EQ(a.sites, b.sites);
    EXPECT_EQ(a.draws, b.draws);
    EXPECT_EQ(one.seeds[i].changes.written, eight.seeds[i].changes.written);
  }
}

std::string mode_name(const ::testing::TestParamInfo<int16_t>& mode) {
  return "mode_minus_" + std::to_string(-mode.param);
}

INSTANTIATE_TEST_SUITE_P(Modes, SurveyThreads, ::testing::Values(-1, -2, -3, -5), mode_name);

// A world whose nearby searches each draw some 50,000 numbers: eight whole
// rows in one range, the group's three sites on three of its cells.
const WorldFileSet& searching_world() {
  static const WorldFileSet world = [] {
    WorldFiles files = small_free_world();
    files.ranges = RangeFile();
    files.ranges.fill(files.ranges.add(0, 7));
    TempDir dir;
    files.write(dir, "w");
    return read_world(dir);
  }();
  return world;
}

struct WalkCase {
  const char* name;
  uint16_t seeds;
  unsigned jobs;
  bool walked;  // the survey walks the range for its later seeds
};

class SurveyWalks : public ::testing::TestWithParam<WalkCase> {};

// On both sides of the seeds sampled before the walk, and of the seeds that
// repay it, every seed's outcome and files are those of a plain run.
TEST_P(SurveyWalks, GiveWhatPlainRunsGive) {
  const WalkCase& c = GetParam();
  SurveyFiles files;
  files.files = searching_world();
  SurveyRequest request = request_for(kModeFree, 0, c.seeds, c.jobs);
  request.world = "w";
  Recorder recorder;
  const SurveyResult result = kit::run_survey(files, request, recorder.control());
  EXPECT_EQ(result.walked.test(0), c.walked);
  EXPECT_EQ(result.missions, c.seeds);
  recorder.sort();
  ASSERT_EQ(recorder.seeds.size(), c.seeds);
  for (const Recorded& seed : recorder.seeds) {
    MemoryFiles store(searching_world());
    const RunOutcome plain = run_generator(request.arguments(seed.outcome.seed), store);
    ASSERT_EQ(seed.outcome.run.console, plain.console) << "seed " << seed.outcome.seed;
    ASSERT_EQ(first_difference(store.files(), files_after(searching_world(), seed.changes)), "")
        << "seed " << seed.outcome.seed;
  }
}

const WalkCase kWalkCases[] = {
    {"all_sampled", 256, 1, false},
    {"one_after_the_sample", 257, 1, false},
    {"repaying_the_walk", 1024, 1, true},
    {"repaying_the_walk_on_four_threads", 1024, 4, true},
};
INSTANTIATE_TEST_SUITE_P(SeedCounts, SurveyWalks, ::testing::ValuesIn(kWalkCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A stop ends the survey after the seeds under way; what it has adds up.
TEST(SurveyStop, EndsEarlyWithWhatWasRun) {
  SurveyFiles files;
  files.files = survey_sample_world();
  std::atomic<bool> stop{false};
  std::atomic<uint32_t> recorded{0};
  SurveyControl control;
  control.stop = &stop;
  control.record = [&](const SeedOutcome&, const SeedChanges&) {
    if (recorded.fetch_add(1) + 1 == 50) stop.store(true);
  };
  std::vector<std::pair<uint32_t, uint32_t>> progress;
  control.progress = [&](uint32_t done, uint32_t asked) { progress.emplace_back(done, asked); };
  const SurveyResult result = kit::run_survey(files, request_for(kModeFree, 0, 65535, 4), control);
  EXPECT_TRUE(result.stopped);
  EXPECT_GE(result.seeds_run, 50u);
  EXPECT_LT(result.seeds_run, 1000u);
  EXPECT_EQ(result.seeds_run, recorded.load());
  EXPECT_EQ(result.missions + result.no_missions + result.errors, result.seeds_run);
  EXPECT_EQ(result.draws.runs, result.seeds_run);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), std::make_pair(result.seeds_run, 65535u));
}

// A survey of one job needs no thread: every seed runs on the calling thread,
// which tells the progress, and a stop there ends it at once.
TEST(SurveyOneJob, RunsOnTheCallingThread) {
  SurveyFiles files;
  files.files = survey_sample_world();
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> stop{false};
  uint32_t recorded = 0, elsewhere = 0;
  SurveyControl control;
  control.stop = &stop;
  control.record = [&](const SeedOutcome&, const SeedChanges&) {
    elsewhere += std::this_thread::get_id() != caller;
    if (++recorded == 50) stop.store(true);
  };
  std::vector<std::pair<uint32_t, uint32_t>> progress;
  control.progress = [&](uint32_t done, uint32_t asked) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    progress.emplace_back(done, asked);
  };
  const SurveyResult result = kit::run_survey(files, request_for(kModeFree, 0, 65535, 1), control);
  EXPECT_EQ(elsewhere, 0u);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.seeds_run, 50u);
  EXPECT_EQ(result.request.jobs, 1u);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), std::make_pair(50u, 65535u));
}

// A site file the generator refuses fails every seed before any draw, with
// the program's own message, counted once.
TEST(SurveyRefusedWorld, GivesTheGeneratorsMessageOnce) {
  WorldFileSet world = survey_sample_world();
  const int16_t too_many = 120;
  std::memcpy(&world[std::string(kSurveyWorld) + ".mis"][0], &too_many, sizeof too_many);
  SurveyFiles files;
  files.files = world;
  const SurveyResult result = kit::run_survey(files, request_for(kModeFree, 300, 500, 0));
  EXPECT_EQ(result.errors, 500u);
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(result.messages[0].count, 500u);
  EXPECT_EQ(result.messages[0].first_seed, 300);
  TempDir dir;
  write_world(dir, world);
  const RunResult real = run_missiongen(dir.path(), {kSurveyWorld, "-1", "300"});
  EXPECT_EQ(result.messages[0].message, real.console);
  EXPECT_EQ(result.messages[0].exit_code, real.exit_code);
}

}  // namespace

}  // namespace mg
