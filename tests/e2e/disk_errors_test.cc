// The real program on a failing disk: strace makes the chosen calls fail with
// EIO. Every failure ends the run with its file's message, the system's cause
// on standard error and a failure exit, and leaves the files the run would
// have changed as they were; a change of several files that failed once it
// was recorded is completed by the next holder of the directory.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/directory_files.h"
#include "base/held_store.h"
#include "support/run_binary.h"
#include "support/sample_world.h"
#include "support/world_files.h"

namespace mg {

namespace {

// The expected messages below spell out names such as ds.rel and dsc.exp, so another world name
// here means changing those too.
constexpr const char* kWorld = "ds";

// One run of missiongen with one kind of system call failing. The names in kept must exist before
// the failing run, because they are looked up in the earlier snapshot with at(), which throws for
// a missing name.
struct DiskErrorCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string inject;  // strace's fault, as -e inject= takes it
  std::string path;    // when not empty, only calls on this file fail
  std::string console;
  int exit_code;
  // The name as the program prints it on standard error, where it must be the one file reported.
  std::string failed_file;
  std::vector<std::string> kept;  // files left byte for byte as they were
  // The change failed once recorded: the journal and its temporaries stay
  // for the next holder, which makes these files new and removes those.
  std::vector<std::string> completed = {};
  // A name in either of these two lists marks the change as recorded. Cases that fail earlier
  // leave both out and get the empty defaults.
  std::vector<std::string> completed_removals = {};
};

// GoogleTest finds this by argument-dependent lookup and shows the name where it would otherwise
// dump the object.
void PrintTo(const DiskErrorCase& c, std::ostream* out) {
  *out << c.name;
}

// Holds whole contents, not sizes or times, so that later comparisons are byte for byte.
std::map<std::string, std::string> files_of(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.names()) files[name] = dir.read(name);
  return files;
}

// The program under strace with the faults (-e inject=..., -P ...).
WatchedRunResult run_failing(const TempDir& dir, const std::vector<std::string>& faults,
                             const char* binary, const std::vector<std::string>& arguments) {
  RunOptions options;
  options.binary = kStraceBinary;
  options.capture_errors = true;
  options.timeout_seconds = 30;
  // -f follows child processes and threads too. -qq and the discarded trace keep strace's own
  // words out of the captured errors, which the tests compare whole.
  std::vector<std::string> args = {"-f", "-qq", "-o", "/dev/null"};
  // The faults must come before the binary: strace takes the first word that is no option as the
  // program, and everything after it as that program's arguments.
  args.insert(args.end(), faults.begin(), faults.end());
  args.push_back(binary);
  args.insert(args.end(), arguments.begin(), arguments.end());
  // strace ends with the exit code of the program it ran, so the result can be checked as if the
  // program had been started directly.
  return run_program_watched(dir.path(), args, options);
}

class DiskErrors : public testing::TestWithParam<DiskErrorCase> {};

// Makes a world with a campaign, runs missiongen on it with the fault, then checks the messages,
// the kept files and the leftovers. For a recorded change it goes on to take the directory itself
// and checks that the change was completed.
TEST_P(DiskErrors, EndTheRunWithTheFilesMessageAndKeepTheFiles) {
  if (const std::string why = why_strace_cannot_run(); !why.empty()) GTEST_SKIP() << why;
  const DiskErrorCase& c = GetParam();
  TempDir dir;
  for (const auto& [name, bytes] : sample_world(kWorld)) dir.write(name, bytes);
  ASSERT_EQ(run_missiongen(dir.path(), {kWorld, "-2", "3", kSampleCampaign}).exit_code, 0);
  const std::string losses = std::string(kWorld) + kSampleCampaign + ".exp";
  // Making the campaign removes the losses file, so it is put back: several cases need it to read,
  // to remove or to find unchanged.
  dir.write(losses, sample_world(kWorld).at(losses));
  // Taken after the set-up and before the faults, so that what the campaign's creation wrote
  // counts as old.
  const std::map<std::string, std::string> before = files_of(dir);

  std::vector<std::string> faults = {"-e", "inject=" + c.inject};
  // Without -P the fault strikes matching calls on whatever file they touch, and failed_file then
  // names the one where the run is expected to stop.
  if (!c.path.empty()) faults.insert(faults.end(), {"-P", dir.file(c.path)});
  const WatchedRunResult result = run_failing(dir, faults, MISSIONGEN_BINARY, c.arguments);
  EXPECT_EQ(result.exit_code, c.exit_code);
  EXPECT_EQ(result.console, c.console);
  EXPECT_EQ(result.errors, "missiongen: " + c.failed_file + ": Input/output error\n");
  for (const std::string& name : c.kept) {
    ASSERT_TRUE(dir.exists(name)) << name;
    // EXPECT_TRUE on the comparison, rather than EXPECT_EQ, keeps the files' binary bytes out of a
    // failure's output.
    EXPECT_TRUE(dir.read(name) == before.at(name)) << name << " changed";
  }
  const bool recorded = !c.completed.empty() || !c.completed_removals.empty();
  for (const std::string& name : dir.names()) {
    // Only a recorded change may leave its journal and temporaries, since the next holder needs
    // them. After an earlier failure a .tmp file counts as litter. The run log, ds.all, may be new
    // in either case.
    const bool journaled = recorded && (name == kChangeJournalName || name.ends_with(".tmp"));
    EXPECT_TRUE(before.count(name) != 0 || name == std::string(kWorld) + ".all" || journaled)
        << name << " was left behind";
  }
  if (!recorded) return;
  DirectoryFiles store(dir.path());
  // The test is the next holder here. It runs outside strace, so no call is made to fail, and
  // taking the exclusive hold is what completes the recorded change.
  const HeldStore held(store, Hold::kExclusive);
  ASSERT_TRUE(held.status().ok());
  // Shows only that the contents changed, so a case's run must produce a file different from the
  // one the set-up made.
  for (const std::string& name : c.completed) EXPECT_NE(dir.read(name), before.at(name)) << name;
  for (const std::string& name : c.completed_removals) EXPECT_FALSE(dir.exists(name)) << name;
  // The same check as before the hold, now without the allowance for the journal and temporaries,
  // which must be gone.
  for (const std::string& name : dir.names()) {
    EXPECT_TRUE(before.count(name) != 0 || name == std::string(kWorld) + ".all") << name;
  }
}

const std::string kCampaignFile = std::string(kWorld) + kSampleCampaign + ".cmp";
const std::string kLossesFile = std::string(kWorld) + kSampleCampaign + ".exp";

// A comma in inject lists several calls, so the fault strikes whichever the C library uses; when=1
// fails the first matching call alone. RemovalOfTheLossesFile is the one recorded change: both
// files are still old when the run ends, then the hold makes dsc.cmp new and removes dsc.exp. It
// passes 7 where the set-up passed 3, so that the new campaign file can differ.
INSTANTIATE_TEST_SUITE_P(
    Calls, DiskErrors,
    testing::Values(
        DiskErrorCase{"StateWriteOfACampaignRun",
                      {kWorld, "-3", "11", kSampleCampaign},
                      "pwrite64:error=EIO",
                      "",
                      "Error opening campaign file:EXITING\r\n",
                      2,
                      kCampaignFile,
                      {kCampaignFile, "missions.qvr"}},
        DiskErrorCase{"StateWriteOfAnObjectiveRun",
                      {kWorld, "-4", "11", kSampleCampaign},
                      "pwrite64:error=EIO",
                      "",
                      "Error opening campaign file:EXITING\r\n",
                      2,
                      kCampaignFile,
                      {kCampaignFile, "missions.qvr"}},
        DiskErrorCase{"LastGroupOfAHistoricalRun",
                      {kWorld, "-5", "11"},
                      "pwrite64:error=EIO",
                      "",
                      "Could not open real mission file:EXITING\r\n",
                      1,
                      "ds.rel",
                      {"ds.rel", "missions.qvr"}},
        DiskErrorCase{"RemovalOfTheLossesFile",
                      {kWorld, "-2", "7", kSampleCampaign},
                      "unlinkat:error=EIO",
                      "",
                      "Error opening campaign file:EXITING",
                      2,
                      kLossesFile,
                      {kCampaignFile, kLossesFile},
                      {kCampaignFile},
                      {kLossesFile}},
        DiskErrorCase{"ReadOfTheSavedMap",
                      {kWorld, "-5", "11"},
                      "pread64:error=EIO",
                      "ds.sav",
                      "Could not ds.sav:EXITING\r\n",
                      1,
                      "ds.sav",
                      {"ds.wld", "ds.rel", "missions.qvr"}},
        DiskErrorCase{"SyncOfTheMissionFile",
                      {kWorld, "-1", "11"},
                      "fsync:error=EIO:when=1",
                      "",
                      "Error opening Missions.QVR:EXITING\r\n",
                      2,
                      "missions.qvr",
                      {"missions.qvr"}},
        DiskErrorCase{"StatOfTheLossesFile",
                      {kWorld, "-3", "11", kSampleCampaign},
                      "fstat,newfstatat:error=EIO",
                      kLossesFile,
                      "Bad Campaign File Specified --> dsc.exp: the file cannot be read\r\n",
                      2,
                      kLossesFile,
                      {kCampaignFile, kLossesFile, "missions.qvr"}},
        DiskErrorCase{"StatOfTheTheatreFile",
                      {kWorld, "-1", "11"},
                      "fstat,newfstatat:error=EIO",
                      "ds.dat",
                      "Bad Theatre Data Specified --> ds.dat: the file cannot be read\r\n",
                      2,
                      "ds.dat",
                      {"missions.qvr"}},
        DiskErrorCase{"ReadOfTheLossesFile",
                      {kWorld, "-3", "11", kSampleCampaign},
                      "pread64:error=EIO",
                      kLossesFile,
                      "Bad Campaign File Specified --> dsc.exp: the file cannot be read\r\n",
                      2,
                      kLossesFile,
                      {kCampaignFile, "missions.qvr"}}),
    [](const testing::TestParamInfo<DiskErrorCase>& tested) {
      // GoogleTest accepts only letters, digits and underscores in this suffix and wants it unique
      // within the suite.
      return std::string(tested.param.name);
    });

// missionkit on a failing disk: a file whose kind cannot be learned is no
// missing file, and a sync that fails once the record is in the file says
// so, so that a retry does not record it twice.
struct KitDiskErrorCase {
  const char* name;
  std::vector<std::string> arguments;  // {dir} stands for the directory
  std::string inject;
  std::string path;  // only calls on this file (or "." the directory) fail
  // Standard output followed by standard error, compared whole; {dir} is replaced here as well.
  std::string output;
  std::string changed;  // the file the failure may change, or ""
};

void PrintTo(const KitDiskErrorCase& c, std::ostream* out) {
  *out << c.name;
}

// Replaces every {dir}, five characters long: with /tmp/x, "{dir}/dsc.exp" becomes
// "/tmp/x/dsc.exp". Each search starts again at the front, so a directory whose own path held
// {dir} would keep the loop from ending.
std::string with_directory(std::string text, const std::string& dir) {
  for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
  return text;
}

class KitDiskErrors : public testing::TestWithParam<KitDiskErrorCase> {};

// Works on the sample files as they come, with no generator run first, so dsc.exp needs no putting
// back.
TEST_P(KitDiskErrors, FailWithTheCauseAndChangeNothing) {
  if (const std::string why = why_strace_cannot_run(); !why.empty()) GTEST_SKIP() << why;
  const KitDiskErrorCase& c = GetParam();
  TempDir dir;
  for (const auto& [name, bytes] : sample_world(kWorld)) dir.write(name, bytes);
  const std::map<std::string, std::string> before = files_of(dir);
  std::vector<std::string> arguments;
  for (const std::string& arg : c.arguments) arguments.push_back(with_directory(arg, dir.path()));
  // For "." the path given is the directory's own. -P matches that path and not the files below
  // it, so syncing a file succeeds and syncing the directory fails.
  const WatchedRunResult result = run_failing(
      dir, {"-P", c.path == "." ? dir.path() : dir.file(c.path), "-e", "inject=" + c.inject},
      MISSIONKIT_BINARY, arguments);
  EXPECT_EQ(result.exit_code, 1);
  // Joining the two streams checks the wording but not which stream carried it.
  EXPECT_EQ(result.console + result.errors, with_directory(c.output, dir.path()));
  EXPECT_EQ(dir.names().size(), before.size()) << "a file was left behind or removed";
  for (const auto& [name, bytes] : before) {
    // An empty changed matches no name, so every file must then be as it was. A named file is let
    // through whether it changed or not.
    EXPECT_TRUE(name == c.changed || dir.read(name) == bytes) << name << " changed";
  }
}

// In the directory sync case the record is already written when the call fails, so dsc.exp may
// change and the message numbers the loss. The other cases fail on learning a file's kind and may
// change nothing.
INSTANTIATE_TEST_SUITE_P(
    Calls, KitDiskErrors,
    testing::Values(
        KitDiskErrorCase{"AddLossOnALossesFileThatCannotBeStated",
                         {"add-loss", kLossesFile, "12", "12", "557"},
                         "fstat,newfstatat,statx:error=EIO",
                         kLossesFile,
                         "missionkit: dsc.exp: cannot be read: Input/output error; not changed\n",
                         ""},
        KitDiskErrorCase{"AddLossWhoseDirectorySyncFails",
                         {"add-loss", "{dir}/" + kLossesFile, "12", "12", "557"},
                         "fsync:error=EIO",
                         ".",
                         "missionkit: {dir}/dsc.exp: cannot be written: Input/output error; it "
                         "holds loss 2 now, which may not last should the system stop; do not "
                         "add it again\n",
                         kLossesFile},
        KitDiskErrorCase{"ExportOfABalanceFileThatCannotBeStated",
                         {"export", ".", kWorld, "out"},
                         "fstat,newfstatat,statx:error=EIO",
                         "balance.cmp",
                         "missionkit: export: balance.cmp: cannot be read (Input/output error)\n",
                         ""},
        KitDiskErrorCase{"SurveyOfARangeFileThatCannotBeStated",
                         {"survey", ".", kWorld, "--mode", "-1", "--seeds", "0-3"},
                         "fstat,newfstatat,statx:error=EIO",
                         "ds.rng",
                         "missionkit: ./ds.rng: cannot be read: Input/output error\n",
                         ""}),
    [](const testing::TestParamInfo<KitDiskErrorCase>& tested) {
      return std::string(tested.param.name);
    });

}  // namespace

}  // namespace mg
