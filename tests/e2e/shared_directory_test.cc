// Runs that share a directory: several at once, as front ends or retries may
// start them, and runs killed at any write. Every run that ends well finds
// its own mission in place or a later run's, every campaign update counts,
// and no reader ever sees a file that is not whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/held_directory.h"
#include "support/param_names.h"
#include "support/run_binary.h"
#include "support/sample_world.h"
#include "support/world_files.h"

namespace mg {

namespace {

constexpr const char* kWorld = "ds";
const std::string kCampaignFile = std::string(kWorld) + kSampleCampaign + ".cmp";

int16_t word_at(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) |
                              (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

// The sample world with a campaign made by the generator.
void write_world_with_campaign(const TempDir& dir) {
  for (const auto& [name, bytes] : sample_world(kWorld)) dir.write(name, bytes);
  const RunResult created = run_missiongen(dir.path(), {kWorld, "-2", "3", kSampleCampaign});
  ASSERT_EQ(created.exit_code, 0) << created.console;
}

std::vector<std::string> arguments(int16_t mode, int seed) {
  return {kWorld, std::to_string(mode), std::to_string(seed), kSampleCampaign};
}

// The mission file a run with this seed makes alone on the fresh world.
std::string mission_alone(int16_t mode, int seed) {
  TempDir dir;
  write_world_with_campaign(dir);
  const RunResult result = run_missiongen(dir.path(), arguments(mode, seed));
  EXPECT_EQ(result.exit_code, 0) << result.console;
  return dir.read("missions.qvr");
}

// Reads the files the runs replace, again and again, and counts every read
// that found one of them cut short or empty.
class PollingReader {
 public:
  explicit PollingReader(const TempDir& dir) : dir_(dir), thread_([this] { poll(); }) {}
  ~PollingReader() { stop(); }
  int stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    return broken_;
  }
  int reads() const { return reads_; }

 private:
  void poll() {
    const std::map<std::string, size_t> whole = {{"missions.qvr", 664},
                                                 {kCampaignFile, dir_.read(kCampaignFile).size()},
                                                 {"ds.wld", dir_.read("ds.sav").size()}};
    while (!done_) {
      for (const auto& [name, size] : whole) {
        if (!dir_.exists(name)) continue;
        ++reads_;
        if (dir_.read(name).size() != size) ++broken_;
      }
    }
  }

  const TempDir& dir_;
  std::atomic<bool> done_{false};
  std::atomic<int> reads_{0};
  std::atomic<int> broken_{0};
  std::thread thread_;
};

struct OverlapCase {
  int16_t mode;
  int runs_at_once;
  int rounds;
};

void PrintTo(const OverlapCase& c, std::ostream* out) {
  *out << "mode " << c.mode << ", " << c.runs_at_once << " at once";
}

class OverlappingRuns : public testing::TestWithParam<OverlapCase> {};

TEST_P(OverlappingRuns, EachRunFindsItsMissionOrALaterOneAndEveryUpdateCounts) {
  const OverlapCase& c = GetParam();
  TempDir dir;
  write_world_with_campaign(dir);
  const int16_t number_before = word_at(dir.read(kCampaignFile), 84);
  // A free or historical mission depends on nothing a run changes but the
  // last group, so the file left must be the mission of one run of the round.
  std::vector<std::string> missions;
  if (c.mode == -1) {
    for (int k = 0; k < c.runs_at_once; ++k) missions.push_back(mission_alone(c.mode, 11 * k + 1));
  }
  PollingReader reader(dir);
  int failed_runs = 0;
  for (int round = 0; round < c.rounds; ++round) {
    std::vector<RunResult> results(static_cast<size_t>(c.runs_at_once));
    std::vector<std::thread> runs;
    for (int k = 0; k < c.runs_at_once; ++k) {
      runs.emplace_back(
          [&, k] { results[k] = run_missiongen(dir.path(), arguments(c.mode, 11 * k + 1)); });
    }
    for (std::thread& run : runs) run.join();
    for (const RunResult& result : results) {
      if (result.exit_code != 0) ++failed_runs;
      EXPECT_EQ(result.console, "");
    }
    if (c.mode == -1) {
      EXPECT_NE(std::find(missions.begin(), missions.end(), dir.read("missions.qvr")),
                missions.end())
          << "round " << round;
    }
  }
  EXPECT_EQ(failed_runs, 0);
  EXPECT_EQ(reader.stop(), 0) << "of " << reader.reads() << " reads";
  if (c.mode == -3) {
    EXPECT_EQ(word_at(dir.read(kCampaignFile), 84), number_before + c.rounds * c.runs_at_once);
  }
  for (const std::string& name : dir.names()) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, OverlappingRuns,
                         testing::Values(OverlapCase{-1, 2, 60}, OverlapCase{-1, 4, 30},
                                         OverlapCase{-2, 2, 30}, OverlapCase{-2, 4, 15},
                                         OverlapCase{-3, 2, 30}, OverlapCase{-3, 4, 15},
                                         OverlapCase{-4, 4, 10}, OverlapCase{-5, 2, 30},
                                         OverlapCase{-5, 4, 15}, OverlapCase{7, 4, 10}),
                         [](const auto& tested) {
                           return param_name("mode " + std::to_string(tested.param.mode) + " x" +
                                             std::to_string(tested.param.runs_at_once));
                         });

// missionkit's writers take turns with the runs: while the directory is held,
// add-loss and sample-world wait, and write once it is let go.
TEST(MissionkitWriters, WaitWhileARunHoldsTheDirectory) {
  TempDir dir;
  write_world_with_campaign(dir);
  const std::string losses = std::string(kWorld) + kSampleCampaign + ".exp";
  const std::vector<std::vector<std::string>> writers = {
      {"add-loss", dir.file(losses), "1", "2", "3"},
      {"sample-world", dir.file("more"), "--name", "x"}};
  for (const std::vector<std::string>& writer : writers) {
    const std::string held = writer[0] == "add-loss" ? dir.path() : dir.file("more");
    std::filesystem::create_directories(held);
    HeldDirectory hold(held, Hold::kExclusive);
    const std::string before = dir.exists(losses) ? dir.read(losses) : "";
    RunOptions options;
    options.binary = MISSIONKIT_BINARY;
    options.timeout_seconds = 20;
    bool waited = false;
    options.while_running = [&](pid_t) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      waited = (dir.exists(losses) ? dir.read(losses) : "") == before &&
               !std::filesystem::exists(dir.file("more/x.dat"));
      hold.let_go();
    };
    const WatchedRunResult result = run_program_watched(dir.path(), writer, options);
    EXPECT_TRUE(waited) << writer[0] << " wrote while the directory was held";
    EXPECT_EQ(result.exit_code, 0) << writer[0] << ": " << result.console;
  }
  EXPECT_NE(dir.read(losses).size(), 0u);
  EXPECT_TRUE(std::filesystem::exists(dir.file("more/x.dat")));
}

}  // namespace

}  // namespace mg
