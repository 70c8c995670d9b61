// Runs killed at each call that writes, renames, syncs or removes a file:
// every file the run replaces or rewrites is left old or new, never torn,
// and the next run goes on from it; a change of several files at once (a
// campaign's creation, an import) is seen, by the next holder of the
// directory, old or new as a whole, and so it is when one of its renames or
// syncs fails. The kills are made by strace, which sends SIGKILL as the
// chosen call of the run begins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/directory_files.h"
#include "base/held_store.h"
#include "support/build_kind.h"
#include "support/param_names.h"
#include "support/run_binary.h"
#include "support/sample_world.h"
#include "support/world_files.h"

namespace mg {

namespace {

constexpr const char* kWorld = "ds";
// The calls at which a kill can leave a file half made.
constexpr const char* kCalls =
    "write,pwrite64,fsync,rename,renameat,renameat2,unlink,unlinkat,ftruncate";
// The other calls of a change of several files: opening and making files and
// folders, locking, listing. (The sanitizer builds kill at an even sample of
// a change's calls, the release build at every one.)
constexpr const char* kCallsBetween = "openat,mkdir,mkdirat,flock,getdents64";

using Files = std::map<std::string, std::string>;

Files files_of(const TempDir& dir) {
  Files files;
  for (const std::string& name : dir.names()) files[name] = dir.read(name);
  return files;
}

void write_files(const TempDir& dir, const Files& files) {
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
}

std::vector<std::string> arguments(int16_t mode) {
  return {kWorld, std::to_string(mode), "11", kSampleCampaign};
}

std::vector<std::string> under_strace(const std::vector<std::string>& strace_options,
                                      const std::vector<std::string>& run,
                                      const char* binary = MISSIONGEN_BINARY) {
  std::vector<std::string> args = {"-f", "-qq"};
  args.insert(args.end(), strace_options.begin(), strace_options.end());
  args.push_back(binary);
  args.insert(args.end(), run.begin(), run.end());
  return args;
}

WatchedRunResult run_strace(const TempDir& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.binary = kStraceBinary;
  options.capture_errors = true;
  options.timeout_seconds = 30;
  return run_program_watched(dir.path(), args, options);
}

// Holds the directory as the next run would, which completes a change a
// killed run recorded; the journal is gone then.
void settle(const TempDir& dir, Hold how) {
  DirectoryFiles store(dir.path());
  const HeldStore held(store, how);
  ASSERT_TRUE(held.status().ok()) << held.status().failure().cause();
  EXPECT_FALSE(dir.exists(kChangeJournalName));
}

// How often a run makes each of the calls, from a trace of the whole run in
// dir.
std::map<std::string, int> count_calls(const TempDir& dir, const std::vector<std::string>& run,
                                       const char* binary, const std::string& calls) {
  TempDir trace_dir;
  const std::string trace = trace_dir.file("trace.txt");
  const WatchedRunResult traced =
      run_strace(dir, under_strace({"-o", trace, "-e", "trace=" + calls}, run, binary));
  EXPECT_EQ(traced.exit_code, 0) << traced.console << traced.errors;
  std::map<std::string, int> counts;
  static const std::regex call(R"(^(?:\d+ +)?(\w+)\()");
  std::istringstream lines(trace_dir.read("trace.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, call)) ++counts[match[1]];
  }
  return counts;
}

// What a run is: its command line in the directory it runs in.
using CommandIn = std::function<std::vector<std::string>(const TempDir& dir)>;

// Runs the command on a fresh copy of the files once for each of the calls
// it makes (or every stride-th of each kind), the nth call of a kind
// meeting the fault (signal=SIGKILL, error=EIO), and hands each directory
// and run to judge.
void fault_each_call(const Files& start, const char* binary, const CommandIn& command,
                     const std::string& calls, const std::string& fault,
                     const std::function<void(const TempDir&, const WatchedRunResult&)>& judge,
                     size_t stride = 1) {
  TempDir traced;
  write_files(traced, start);
  for (const auto& [call, count] : count_calls(traced, command(traced), binary, calls)) {
    for (int n = 1; n <= count; n += static_cast<int>(stride)) {
      SCOPED_TRACE(call + " " + std::to_string(n) + " of " + std::to_string(count));
      TempDir dir;
      write_files(dir, start);
      const WatchedRunResult run = run_strace(
          dir, under_strace({"-o", "/dev/null", "-e", "trace=" + call, "-e",
                             "inject=" + call + ":" + fault + ":when=" + std::to_string(n)},
                            command(dir), binary));
      ASSERT_FALSE(run.timed_out);
      judge(dir, run);
    }
  }
}

class KilledRuns : public testing::TestWithParam<int16_t> {
 protected:
  void SetUp() override {
    if (const std::string why = why_strace_cannot_run(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    for (const auto& [name, bytes] : sample_world(kWorld)) dir.write(name, bytes);
    ASSERT_EQ(run_missiongen(dir.path(), {kWorld, "-2", "3", kSampleCampaign}).exit_code, 0);
    if (GetParam() == -2) {
      // A campaign made over the old one and its losses file, which it removes.
      const std::string losses = std::string(kWorld) + kSampleCampaign + ".exp";
      dir.write(losses, sample_world(kWorld).at(losses));
    }
    start_ = files_of(dir);
    ASSERT_EQ(run_missiongen(dir.path(), arguments(GetParam())).exit_code, 0);
    finished_ = files_of(dir);
  }

  Files start_;
  Files finished_;  // after the same run, not killed
};

TEST_P(KilledRuns, LeaveEveryFileOldOrNewAndTheNextRunGoesOn) {
  const int16_t mode = GetParam();
  const std::string log = std::string(kWorld) + ".all";
  int kills = 0;
  const CommandIn command = [mode](const TempDir&) { return arguments(mode); };
  fault_each_call(
      start_, MISSIONGEN_BINARY, command, kCalls, "signal=SIGKILL",
      [&](const TempDir& dir, const WatchedRunResult&) {
        ++kills;
        settle(dir, Hold::kShared);
        for (const auto& [name, bytes] : files_of(dir)) {
          // A killed run may leave its temporary file and a run
          // log cut short, never one that holds old bytes after
          // new ones.
          if (name.find(".tmp") != std::string::npos) continue;
          if (name == log) {
            const std::string& done = finished_.at(log);
            EXPECT_TRUE(bytes == start_.at(log) || done.compare(0, bytes.size(), bytes) == 0)
                << "the run log is neither as it was nor the start of the run's";
            continue;
          }
          const bool old_file = start_.count(name) != 0 && start_.at(name) == bytes;
          const bool new_file = finished_.count(name) != 0 && finished_.at(name) == bytes;
          EXPECT_TRUE(old_file || new_file)
              << name << " is neither as it was nor as the run makes it";
        }
        const RunResult next = run_missiongen(dir.path(), arguments(mode));
        EXPECT_EQ(next.exit_code, 0) << next.console;
        EXPECT_EQ(dir.read("missions.qvr").size() % 664, 0u);
      });
  EXPECT_GT(kills, 0);
}

// What a kill cannot show: each temporary file is synced after its last
// write and before it is renamed over its name, in the order of the trace.
TEST_P(KilledRuns, SyncEachFileAfterItsWritesAndBeforeItsRename) {
  TempDir dir;
  write_files(dir, start_);
  const std::string trace = dir.file("trace.txt");
  const WatchedRunResult traced = run_strace(
      dir, under_strace(
               {"-y", "-o", trace, "-e", "trace=write,pwrite64,fsync,rename,renameat,renameat2"},
               arguments(GetParam())));
  ASSERT_EQ(traced.exit_code, 0) << traced.console << traced.errors;
  static const std::regex on_file(R"((write|pwrite64|fsync)\(\d+<[^>]*/([^/>]+)>)");
  static const std::regex renamed(R"re(rename\w*\((?:\d+<[^>]*>, )?"(?:[^"]*/)?([^"/]+)")re");
  std::map<std::string, bool> synced;  // by name: synced since its last write
  int renames = 0;
  std::istringstream lines(dir.read("trace.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, on_file)) {
      synced[match[2]] = match[1] == "fsync";
    } else if (std::regex_search(line, match, renamed)) {
      EXPECT_TRUE(synced[match[1]]) << line;
      ++renames;
    }
  }
  EXPECT_GT(renames, 0);
}

// Nor this: every change of the directory (a file opened to be made, one
// renamed or removed) is followed by a sync of the directory before the run
// writes a file in place and before it ends. So the names a run that exits
// 0 has made are durable, and the state it carries to the next run is
// written only once the mission file is durably in place.
//
// Mode 7 as well: a continuation run whose objective still stands makes no
// mission, and its run log alone changes the directory.
class DirectorySyncs : public KilledRuns {};

TEST_P(DirectorySyncs, FollowEveryChangeBeforeAWriteInPlaceAndTheEnd) {
  TempDir dir;
  write_files(dir, start_);
  const std::string trace = dir.file("trace.txt");
  const WatchedRunResult traced = run_strace(
      dir, under_strace({"-y", "-o", trace, "-e",
                         "trace=openat,pwrite64,fsync,rename,renameat,renameat2,unlink,unlinkat"},
                        arguments(GetParam())));
  ASSERT_EQ(traced.exit_code, 0) << traced.console << traced.errors;
  const std::string directory = std::filesystem::canonical(dir.path()).string();
  static const std::regex changed(R"((openat\(.*O_CREAT|rename\w*\(|unlink\w*\())");
  static const std::regex synced(R"(fsync\(\d+<([^>]*)>\))");
  std::string unsynced;  // the last change since the directory's last sync
  int changes = 0;
  std::istringstream lines(dir.read("trace.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    const bool failed = line.find(" = -1 ") != std::string::npos;  // changed nothing
    if (std::regex_search(line, changed) && !failed) {
      unsynced = line;
      ++changes;
    } else if (std::regex_search(line, match, synced) && match[1] == directory) {
      unsynced.clear();
    } else if (line.find("pwrite64(") != std::string::npos) {
      EXPECT_EQ(unsynced, "") << "not synced before " << line;
    }
  }
  EXPECT_EQ(unsynced, "") << "not synced before the run ended";
  EXPECT_GT(changes, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, KilledRuns, testing::Values(-1, -2, -3, -4, -5),
                         [](const auto& tested) {
                           return param_name("mode " + std::to_string(tested.param));
                         });
INSTANTIATE_TEST_SUITE_P(Modes, DirectorySyncs, testing::Values(-1, -2, -3, -4, -5, 7),
                         [](const auto& tested) {
                           return param_name("mode " + std::to_string(tested.param));
                         });

// A change of several files at once: mode -2's new campaign with its old
// losses removed, and an import of another world over a folder that holds a
// world with a campaign, its losses and a saved map.
enum class Change { kCampaignCreation, kImport };

void PrintTo(Change change, std::ostream* out) {
  *out << (change == Change::kImport ? "import" : "campaign creation");
}

// The files a change concerns: all but the run log, which is no part of it.
Files changed_files_of(Files files) {
  files.erase(std::string(kWorld) + ".all");
  return files;
}

Files changed_files(const TempDir& dir) {
  return changed_files_of(files_of(dir));
}

class WholeChanges : public testing::TestWithParam<Change> {
 protected:
  void SetUp() override {
    if (const std::string why = why_strace_cannot_run(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    const WorldFileSet world = sample_world(kWorld);
    for (const auto& [name, bytes] : world) dir.write(name, bytes);
    ASSERT_EQ(run_missiongen(dir.path(), {kWorld, "-2", "3", kSampleCampaign}).exit_code, 0);
    const std::string losses = std::string(kWorld) + kSampleCampaign + ".exp";
    dir.write(losses, world.at(losses));
    if (GetParam() == Change::kImport) {
      TempDir made;
      ASSERT_EQ(run_missionkit(made.path(), {"sample-world", ".", "--seed", "5"}).exit_code, 0);
      ASSERT_EQ(run_missionkit(input_.path(), {"export", made.path(), kWorld, "text"}).exit_code,
                0);
    }
    before_ = files_of(dir);
    ASSERT_EQ(run_program_watched(dir.path(), command()(dir), options()).exit_code, 0);
    after_ = changed_files(dir);
    ASSERT_NE(after_, changed_files_of(before_));
  }

  const char* binary() const {
    return GetParam() == Change::kImport ? MISSIONKIT_BINARY : MISSIONGEN_BINARY;
  }
  CommandIn command() const {
    if (GetParam() == Change::kImport) {
      return [this](const TempDir& dir) {
        return std::vector<std::string>{"import", input_.file("text"), dir.path()};
      };
    }
    return [](const TempDir&) {
      return std::vector<std::string>{kWorld, "-2", "7", kSampleCampaign};
    };
  }
  RunOptions options() const {
    RunOptions options;
    options.binary = binary();
    options.capture_errors = true;
    return options;
  }
  // After the next holder has settled the directory, its files are those
  // before the change or after it, all of them.
  void expect_old_or_new(const TempDir& dir, int& old_ones, int& new_ones) const {
    Files files = changed_files(dir);
    std::erase_if(files, [](const auto& file) { return file.first.ends_with(".tmp"); });
    if (files == changed_files_of(before_)) {
      ++old_ones;
    } else {
      EXPECT_TRUE(files == after_) << "neither the files before the change nor after it";
      ++new_ones;
    }
  }

  TempDir input_;
  Files before_;
  Files after_;
};

TEST_P(WholeChanges, KilledAtAnyCallLeaveTheOldFilesOrTheNew) {
  int old_ones = 0;
  int new_ones = 0;
  const auto judge = [&](const TempDir& dir, const WatchedRunResult&) {
    // Holding it alone also removes what the killed run left half made.
    settle(dir, Hold::kExclusive);
    for (const std::string& name : dir.names()) EXPECT_FALSE(name.ends_with(".tmp")) << name;
    expect_old_or_new(dir, old_ones, new_ones);
  };
  fault_each_call(before_, binary(), command(), std::string(kCalls) + "," + kCallsBetween,
                  "signal=SIGKILL", judge, kHeavyCaseStride);
  EXPECT_GT(old_ones, 0);
  EXPECT_GT(new_ones, 0);
}

// Each rename and each sync failing in turn: the run fails, and a reader
// then finds the old files or the new.
TEST_P(WholeChanges, FailingRenamesAndSyncsLeaveTheOldFilesOrTheNew) {
  int old_ones = 0;
  int new_ones = 0;
  fault_each_call(before_, binary(), command(), "fsync,renameat", "error=EIO",
                  [&](const TempDir& dir, const WatchedRunResult& failed) {
                    EXPECT_NE(failed.exit_code, 0);
                    EXPECT_NE(failed.errors.find("Input/output error"), std::string::npos)
                        << failed.errors;
                    settle(dir, Hold::kShared);
                    expect_old_or_new(dir, old_ones, new_ones);
                  });
  EXPECT_GT(old_ones, 0);
  EXPECT_GT(new_ones, 0);
}

// A run that holds the directory alone removes the temporaries killed runs
// left, and nothing else.
TEST(Strays, TheNextRunRemovesTheTemporariesKilledRunsLeft) {
  TempDir dir;
  for (const auto& [name, bytes] : sample_world(kWorld)) dir.write(name, bytes);
  const std::vector<std::string> strays = {"ds.wld.k3x9q0.tmp", "missions.qvr.000000.tmp",
                                           "change.journal.abcdef.tmp"};
  const std::vector<std::string> kept = {"notes.tmp", "ds.wld.ABCDEF.tmp", "ds.wld.abcde.tmp",
                                         "x.abcdef.tmp.old"};
  for (const std::string& name : strays) dir.write(name, "left by a killed run");
  for (const std::string& name : kept) dir.write(name, "someone's");
  ASSERT_EQ(run_missiongen(dir.path(), arguments(-1)).exit_code, 0);
  for (const std::string& name : strays) EXPECT_FALSE(dir.exists(name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(dir.read(name), "someone's") << name;
}

INSTANTIATE_TEST_SUITE_P(Changes, WholeChanges,
                         testing::Values(Change::kCampaignCreation, Change::kImport),
                         [](const auto& tested) {
                           return tested.param == Change::kImport ? "Import" : "CampaignCreation";
                         });

}  // namespace

}  // namespace mg
