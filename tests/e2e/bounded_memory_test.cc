// No input makes a run hold much memory: a saved map of a gibibyte, a file no
// format allows, is copied over ds.wld in small chunks. The peak is read from
// the kernel's account of the finished run, not timed. missionkit reads no
// more of a file than its kind can need, and refuses a larger one in a line
// that names it and the limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/run_binary.h"
#include "support/sample_world.h"
#include "support/world_files.h"

namespace mg {

namespace {

constexpr off_t kSavedMapBytes = off_t{1} << 30;
// Far below the file's size, far above what a run needs (the sanitizers'
// own memory included).
constexpr long kPeakKibibytesAllowed = 160 * 1024;

// The world map at the start of a sparse file of the given length.
void write_sparse(const std::string& path, const std::string& start, off_t length) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, start.data(), start.size()), static_cast<ssize_t>(start.size()));
  ASSERT_EQ(ftruncate(fd, length), 0);
  close(fd);
}

TEST(BoundedMemory, AGibibyteSavedMapIsCopiedInSmallChunks) {
  TempDir dir;
  const WorldFileSet world = sample_world("ds");
  for (const auto& [name, bytes] : world) dir.write(name, bytes);
  write_sparse(dir.file("ds.sav"), world.at("ds.wld"), kSavedMapBytes);
  RunOptions options;
  options.timeout_seconds = 120;
  const WatchedRunResult result = run_program_watched(dir.path(), {"ds", "-5", "11"}, options);
  ASSERT_EQ(result.exit_code, 0) << result.console;
  struct stat restored {};
  ASSERT_EQ(stat(dir.file("ds.wld").c_str(), &restored), 0);
  EXPECT_EQ(restored.st_size, kSavedMapBytes);
  dir.remove("ds.wld");
  dir.remove("ds.sav");
  // The largest of this process's finished children: no other child of the
  // test comes near the bound.
  rusage children{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  EXPECT_LT(children.ru_maxrss, kPeakKibibytesAllowed);
}

// Files of 6 GiB, sparse, so they cost nothing on the disk.
constexpr off_t kHugeBytes = off_t{6} << 30;

struct HugeFileCase {
  const char* name;
  std::string huge;  // the file made 6 GiB long
  std::vector<std::string> arguments;
  std::string line;  // the line that refuses it, or its start
  int exit_code;
};

void PrintTo(const HugeFileCase& c, std::ostream* out) {
  *out << c.name;
}

class HugeFiles : public testing::TestWithParam<HugeFileCase> {};

TEST_P(HugeFiles, AreRefusedInOneLineWithoutReadingThem) {
  const HugeFileCase& c = GetParam();
  TempDir dir;
  const WorldFileSet world = sample_world("ds");
  for (const auto& [name, bytes] : world) dir.write(name, bytes);
  write_sparse(dir.file(c.huge), world.count(c.huge) ? world.at(c.huge) : "", kHugeBytes);
  RunOptions options;
  options.binary = MISSIONKIT_BINARY;
  options.capture_errors = true;
  options.timeout_seconds = 120;
  const WatchedRunResult result = run_program_watched(dir.path(), c.arguments, options);
  EXPECT_EQ(result.exit_code, c.exit_code) << result.console << result.errors;
  EXPECT_NE((result.console + result.errors).find(c.line), std::string::npos)
      << result.console << result.errors;
  dir.remove(c.huge);
}

// The limits: a mission file's 664 bytes, a map's 65,536, a run log's 16
// MiB, 65,535 losses of 6 bytes and their count, each with the 64 KiB of
// trailing bytes the decoders report.
const std::string kTooLarge = ": 6442450944 bytes, more than the ";

INSTANTIATE_TEST_SUITE_P(
    Verbs, HugeFiles,
    testing::Values(HugeFileCase{"ShowOfAMissionFile",
                                 "missions.qvr",
                                 {"show", "missions.qvr"},
                                 "missionkit: missions.qvr" + kTooLarge +
                                     "66200 a file of its kind can need; not read\n",
                                 1},
                    HugeFileCase{"ExportOfASavedMapCopy",
                                 "ds.sav",
                                 {"export", ".", "ds", "out", "--copies"},
                                 "missionkit: export: ds.sav" + kTooLarge +
                                     "131072 a file of its kind can need; not read\n",
                                 1},
                    HugeFileCase{"SurveyOverARunLog",
                                 "ds.all",
                                 {"survey", ".", "ds", "--mode", "-1", "--seeds", "1-2"},
                                 "missionkit: ./ds.all" + kTooLarge +
                                     "16842752 a file of its kind can need; not read\n",
                                 1},
                    HugeFileCase{"ExplainOverALossesFile",
                                 "dsc.exp",
                                 {"explain", ".", "ds", "-3", "1", "c"},
                                 "missionkit: ./dsc.exp" + kTooLarge +
                                     "458748 a file of its kind can need; not read\n",
                                 1},
                    HugeFileCase{"CheckOfARealMissionFile",
                                 "ds.rel",
                                 {"check", ".", "ds", "--seeds", "1-2"},
                                 "FAULT  historical mission not run: ./ds.rel" + kTooLarge,
                                 1}),
    [](const testing::TestParamInfo<HugeFileCase>& tested) {
      return std::string(tested.param.name);
    });

}  // namespace

}  // namespace mg
