// The real binary (the sanitizer build in the asan workflow) over thousands
// of damaged copies of the sample world, in every mode. Every run must end by
// itself within a bound, without a signal or a sanitizer report, and keep the
// promises of support/run_outcome.h: exit code 0, 1 or 2, a console line on
// every failure, no partial missions.qvr, no stray temporary file, the real
// mission file and the campaign file changed only where a completed run may
// change them, and every other file as it was.
//
// The damages are seeded: MISSIONGEN_MUTATION_SEED picks another seed for the
// random-byte cases (default 1), and under the sanitizers another sample of
// the runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#include "support/build_kind.h"
#include "support/run_binary.h"
#include "support/run_outcome.h"
#include "support/world_files.h"
#include "world_damage.h"

namespace mg {

namespace {

const std::vector<int16_t> kAllModes = {-1, -2, -3, -4, -5, 0, 7};
constexpr int kTimeoutSeconds = 60;
constexpr int kRandomCases = 40;

uint32_t mutation_seed() {
  const char* text = std::getenv("MISSIONGEN_MUTATION_SEED");
  return text == nullptr ? 1u : static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

std::string campaign_name(const std::string& world_name) {
  return world_name + kSampleCampaign + ".cmp";
}

void lay_out(const TempDir& dir, const DirectoryContent& content) {
  for (const auto& [name, bytes] : content.files) dir.write(name, bytes);
  for (const std::string& name : content.directories) {
    std::filesystem::create_directory(dir.file(name));
  }
}

// The sample world with the campaign file that a mode -2 run makes of it. A
// run that makes none is a fault of the generator: the test fails.
DirectoryContent base_content(const std::string& world_name) {
  DirectoryContent content{sample_world(world_name), {}};
  TempDir dir;
  lay_out(dir, content);
  const RunResult created = run_missiongen(dir.path(), {world_name, "-2", "7", kSampleCampaign});
  EXPECT_EQ(created.exit_code, 0) << "the campaign creation on the sample world: "
                                  << created.console;
  if (dir.exists(campaign_name(world_name))) {
    content.files[campaign_name(world_name)] = dir.read(campaign_name(world_name));
  } else {
    ADD_FAILURE() << "the campaign creation on the sample world made no "
                  << campaign_name(world_name) << "; console: \"" << created.console << "\"";
  }
  return content;
}

int16_t word_at(const std::string& bytes, size_t offset) {
  int16_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

FileLayout theatre_layout() {
  return {{0, 2, 4, 6, 16, 26, 36, 46, 56, 58, 70, 82, 94, 106, 120, 134, 136, 138},
          {{0, {0, -1, 110, 111, 4, 6, -32768}},
           {56, {1, 1724, 1725, -1}},
           {134, {-32768, 32767, -140, -200}}},
          {{6, 46, 10}},
          0};
}

FileLayout world_map_layout() {
  return {{0, 1, 255, 256, 512, 768, 1024, 32768, 65535}, {}, {{0, 512, 256}}, 1024};
}

// Word 2 of a site is its stmp and group, word 4 its kind bits.
FileLayout site_layout() {
  FileLayout layout{{0, 1, 2}, {}, {{2, 2 + 158 * 5, 158}, {2 + 158, 2 + 158 * 3, 158}}, 0};
  for (size_t k = 1; k <= 5; ++k) layout.boundaries.push_back(2 + 158 * k);
  layout.fields = {{0, {0, -1, 100, 101, 5, 7, -32768}},
                   {2, {40 | (7 << 8), 40, 255 | (1 << 8), 0}},
                   {4, {-1, 0x0800, 0x7FFF}},
                   {2 + 84, {1}},
                   {2 + 86, {-1, 32767, -32768}},
                   {2 + 158, {41 | (9 << 8)}}};
  return layout;
}

// Word 2 is range 0's first and last row, word 4 range 1's.
FileLayout range_layout() {
  return {
      {0, 1, 2, 3, 4, 34, 66, 98, 130},
      {{0, {0, -1, 16, 17, 1, 3, -32768}}, {2, {1, 0xFF00, 0x0101, 0x0201}}, {4, {0x00FF, 0x0302}}},
      {{2, 4, 2}, {34, 98, 32}},
      0};
}

FileLayout real_mission_layout() {
  return {{0, 2, 4, 6, 8, 10, 16, 22, 28, 34},
          {{0, {0, -1, 20, 21, 1, 3}},
           {2, {0, 1, 2, 20, -32768}},
           {4, {0, -1, 5, 6, 4, 1}},
           {6, {0, -1, 1, 3, 100, 32767}},
           {8, {0, -1, 1, 2, 100}},
           {10, {0, 3, -1}},
           {12, {-1, 256, 255}},
           {14, {-1, 300}}},
          {{10, 22, 6}, {6, 8, 2}},
          0};
}

FileLayout losses_layout() {
  return {{0, 1, 2, 3, 4, 6},
          {{0, {0, -1, 1000, 2}}, {2, {0x0505, 0x0100}}, {4, {-1, 1, 32767}}},
          {},
          0};
}

// The header fields of a campaign file, its list counts, and the first
// entries; the boundaries include every list's start.
FileLayout campaign_layout(const std::string& bytes) {
  FileLayout layout{{0, 80, 82, 84, 86, 88, 100, 122, 144, 166, 168, 170}, {}, {}, 0};
  size_t at = 170;
  for (int i = 0; i < 11; ++i) {
    const int count = word_at(bytes, 144 + 2 * i);
    std::vector<int> values = count_values(100);
    values.push_back(count + 1);
    layout.fields.push_back({144 + 2 * static_cast<size_t>(i), values});
    at += 4 * static_cast<size_t>(std::max(count, 0));
    layout.boundaries.push_back(at);
  }
  layout.fields.push_back({80, {0, -1}});
  layout.fields.push_back({82, {1, -1, 2}});
  layout.fields.push_back({84, {32767, -1}});
  for (size_t i : {0, 5, 10}) layout.fields.push_back({100 + 2 * i, {0, -1, 32767}});
  for (size_t i : {0, 3}) layout.fields.push_back({122 + 2 * i, {-1, 32767, 5}});
  layout.fields.push_back({166, {-1, -2, 5, 6, 99, 100}});
  layout.fields.push_back({168, {0, -1}});
  layout.fields.push_back({170, {-1, 6, 99, 100, -32768}});
  layout.fields.push_back({174, {-1, 6}});
  layout.swaps = {{170, 174, 4}, {170, bytes.size() - 4, 4}};
  return layout;
}

// The range file with more mask rows than the block holds.
Damage too_many_mask_rows(const DirectoryContent& base, const std::string& name) {
  std::string bytes = base.files.at(name);
  bytes = with_word(bytes, 0, 9);
  for (size_t r = 0; r < 9; ++r) bytes = with_word(bytes, 2 + 2 * r, static_cast<int16_t>(0xFF00));
  Damage damage{name + ": 9 ranges of 256 rows", base};
  damage.content.files[name] = bytes;
  return damage;
}

struct DamagedFile {
  const char* test_name;
  const char* world_name;
  const char* file;  // "@" stands for the world name
  std::vector<int16_t> modes;
};

void PrintTo(const DamagedFile& param, std::ostream* out) {
  *out << param.file << " of world " << param.world_name;
}

std::string file_name(const DamagedFile& param) {
  std::string name = param.file;
  if (name[0] == '@') name.replace(0, 1, param.world_name);
  return name;
}

std::vector<Damage> damages_of(const DamagedFile& param, const DirectoryContent& base,
                               std::mt19937& rng) {
  const std::string name = file_name(param);
  const std::string suffix = param.file;
  if (suffix == "@.dat") return damage_binary_file(base, name, theatre_layout(), kRandomCases, rng);
  if (suffix == "@.wld" || (suffix == "ds.sav" && std::string(param.world_name) == "ds")) {
    return damage_binary_file(base, name, world_map_layout(), kRandomCases, rng);
  }
  if (suffix == "@.mis") return damage_binary_file(base, name, site_layout(), kRandomCases, rng);
  if (suffix == "@.rng") {
    std::vector<Damage> damages = damage_binary_file(base, name, range_layout(), kRandomCases, rng);
    damages.push_back(too_many_mask_rows(base, name));
    return damages;
  }
  if (suffix == "@.rel")
    return damage_binary_file(base, name, real_mission_layout(), kRandomCases, rng);
  if (suffix == "@c.exp") return damage_binary_file(base, name, losses_layout(), kRandomCases, rng);
  if (suffix == "@c.cmp") {
    return damage_binary_file(base, name, campaign_layout(base.files.at(name)), kRandomCases, rng);
  }
  if (suffix == "balance.cmp") {
    return damage_text_file(
        base, name,
        {"0", "-1", "", "abc", "40000", "32767", "  7 and words", std::string(300, '9')});
  }
  if (suffix == "missions.qvr")
    return damage_binary_file(base, name, {{0, 100, 663}, {}, {}, 0}, 0, rng);
  return damage_binary_file(base, name, {{0, 1, 150}, {}, {}, 0}, 4, rng);  // ds.sav of world w
}

struct DamagedRun {
  const Damage* damage;
  int16_t mode;
};

struct Verdict {
  int exit_code;
  std::string report;  // what went wrong, empty when nothing did
};

// Standard error holds nothing, or, after a failed run, the one line that
// gives the operating system's cause; anything else is a sanitizer's report.
bool is_cause_line(const std::string& errors, int exit_code) {
  if (errors.empty()) return true;
  return exit_code > 0 && errors.rfind("missiongen: ", 0) == 0 &&
         errors.find('\n') == errors.size() - 1;
}

Verdict judge_run(const std::string& world_name, const DamagedRun& run) {
  TempDir dir;
  lay_out(dir, run.damage->content);
  const DirectorySnapshot before = snapshot_directory(dir.path());
  RunOptions options;
  options.timeout_seconds = kTimeoutSeconds;
  options.capture_errors = true;
  options.environment = {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1",
                         "UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1"};
  const WatchedRunResult result = run_program_watched(
      dir.path(), {world_name, std::to_string(run.mode), "1", kSampleCampaign}, options);

  std::vector<std::string> broken;
  if (result.timed_out) {
    broken.push_back("still running after " + std::to_string(kTimeoutSeconds) + " s");
  }
  if (result.signal != 0) broken.push_back("died by signal " + std::to_string(result.signal));
  if (!is_cause_line(result.errors, result.exit_code)) {
    broken.push_back("wrote to standard error:\n" + result.errors);
  }
  if (result.exit_code >= 0) {
    const RunInvocation invocation{world_name, run.mode, kSampleCampaign};
    for (std::string& line : broken_promises(invocation, before, snapshot_directory(dir.path()),
                                             result.exit_code, result.console)) {
      broken.push_back(std::move(line));
    }
  }
  if (broken.empty()) return {result.exit_code, {}};
  std::string report = run.damage->label + ", mode " + std::to_string(run.mode) + ": exit " +
                       std::to_string(result.exit_code) + ", console \"" + result.console + "\"";
  for (const std::string& line : broken) report += "\n  " + line;
  return {result.exit_code, report};
}

struct Tally {
  int exits[3] = {};  // runs that ended with exit code 0, 1 and 2
  std::vector<std::string> reports;
};

// Runs every job on a few workers at once.
Tally run_all(const std::string& world_name, const std::vector<DamagedRun>& runs) {
  const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 4, 2u, 8u);
  std::atomic<size_t> next{0};
  std::mutex tally_lock;
  Tally tally;
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (size_t i; (i = next++) < runs.size();) {
        Verdict verdict = judge_run(world_name, runs[i]);
        std::lock_guard<std::mutex> hold(tally_lock);
        if (verdict.exit_code >= 0 && verdict.exit_code <= 2) ++tally.exits[verdict.exit_code];
        if (!verdict.report.empty()) tally.reports.push_back(std::move(verdict.report));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  return tally;
}

class DamagedWorld : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedWorld, EveryRunEndsCleanlyAndLosesNothing) {
  const DamagedFile& param = GetParam();
  const DirectoryContent base = base_content(param.world_name);
  ASSERT_EQ(base.files.count(file_name(param)), 1u) << "no " << file_name(param) << " to damage";
  std::mt19937 rng(mutation_seed() +
                   static_cast<uint32_t>(std::hash<std::string>{}(param.test_name)));
  const std::vector<Damage> damages = damages_of(param, base, rng);
  // Under the sanitizers and the emulator an even sample of the runs, a
  // different one for each mutation seed.
  std::vector<DamagedRun> runs;
  size_t index = mutation_seed();
  for (const Damage& damage : damages) {
    for (int16_t mode : param.modes) {
      if (index++ % kHeavyRunStride == 0) runs.push_back({&damage, mode});
    }
  }
  const Tally tally = run_all(param.world_name, runs);
  const std::vector<std::string>& reports = tally.reports;
  std::cout << runs.size() << " runs over " << damages.size() << " damages of " << file_name(param)
            << " (exit 0: " << tally.exits[0] << ", 1: " << tally.exits[1]
            << ", 2: " << tally.exits[2] << "), " << reports.size() << " failed\n";
  for (size_t i = 0; i < std::min<size_t>(reports.size(), 10); ++i) ADD_FAILURE() << reports[i];
  EXPECT_TRUE(reports.empty()) << reports.size() << " of " << runs.size() << " runs failed";
}

INSTANTIATE_TEST_SUITE_P(
    AllModes, DamagedWorld,
    ::testing::Values(DamagedFile{"TheatreData", "w", "@.dat", kAllModes},
                      DamagedFile{"WorldMap", "w", "@.wld", kAllModes},
                      DamagedFile{"Sites", "w", "@.mis", kAllModes},
                      DamagedFile{"Ranges", "w", "@.rng", kAllModes},
                      DamagedFile{"RealMissionFile", "w", "@.rel", kAllModes},
                      DamagedFile{"SavedMap", "w", "ds.sav", kAllModes},
                      DamagedFile{"BalanceFile", "w", "balance.cmp", kAllModes},
                      DamagedFile{"CampaignFile", "w", "@c.cmp", kAllModes},
                      DamagedFile{"LossesFile", "w", "@c.exp", kAllModes},
                      DamagedFile{"PreviousMissionFile", "w", "missions.qvr", kAllModes},
                      DamagedFile{"RestoredWorldMap", "ds", "ds.sav", {-5, -1, -3}},
                      DamagedFile{"WorldMapOfWorldDs", "ds", "ds.wld", {-5, -1, -3}}),
    [](const ::testing::TestParamInfo<DamagedFile>& instance) { return instance.param.test_name; });

}  // namespace

}  // namespace mg
