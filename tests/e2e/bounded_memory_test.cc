// No input makes a run hold much memory: a saved map of a gibibyte, a file no
// format allows, is copied over ds.wld in small chunks. The peak is read from
// the kernel's account of the finished run, not timed.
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

}  // namespace

}  // namespace mg
