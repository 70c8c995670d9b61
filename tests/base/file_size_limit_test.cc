// A created file past the file-size limit (POSIX's RLIMIT_FSIZE) cannot be
// finished.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "base/directory_files.h"
#include "support/world_files.h"

namespace mg {

namespace {

// A created file that outgrows the largest file this process may write
// (the same way as a full disk or an error of the device) cannot be
// finished: finish fails with the system's error, whether the write failed
// when the buffer filled or at finish itself.
TEST(DirectoryFiles, ACreatedFileWhoseWriteFailedIsNotFinished) {
  TempDir dir;
  DirectoryFiles files(dir.path());
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::vector<Status> finished;
  for (const size_t size : {3000, 70000}) {
    Result<std::unique_ptr<OutputFile>> file = files.create("log" + std::to_string(size));
    if (!file.ok()) break;
    for (size_t at = 0; at < size; at += 100) (*file)->append(std::string(100, 'x'));
    finished.push_back((*file)->finish());
  }
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_EQ(finished.size(), 2u);
  for (const Status& status : finished) {
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.failure().os_error, EFBIG) << status.failure().cause();
  }
}

}  // namespace

}  // namespace mg
