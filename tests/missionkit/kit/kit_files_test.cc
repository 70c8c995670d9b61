#include "missionkit/kit/kit_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "base/memory_files.h"
#include "support/world_files.h"

namespace mg {

namespace kit {

namespace {

// The reason is the one the store met, whatever errno holds afterwards.
TEST(ReadFileIfThere, KeepsTheStoresReason) {
  TempDir dir;
  dir.make_directory("w.dat");
  dir.write("w.wld", "map");
  const struct {
    std::string path;
    std::string failure;  // empty: read, or missing
  } cases[] = {
      {dir.file("w.dat"), dir.file("w.dat") + ": cannot be read: Is a directory"},
      {dir.file("w.wld"), ""},
      {dir.file("w.mis"), ""},
      {dir.file("w.wld/x"), ""},  // a part of the path that is no directory: missing
  };
  for (const auto& c : cases) {
    errno = EPERM;
    const Result<std::optional<std::string>> read = read_file_if_there(c.path);
    if (c.failure.empty()) {
      EXPECT_TRUE(read.ok()) << c.path;
      continue;
    }
    ASSERT_FALSE(read.ok()) << c.path;
    EXPECT_EQ(read.failure().message, c.failure);
  }
}

// A store's failure is told with the store's own error, not with whatever
// the operating system says of a file of that name.
TEST(ReadFileIfThere, TellsTheErrorTheStoreMet) {
  MemoryFiles files(MemoryFiles::Contents{{"w.dat", "theatre"}});
  files.fail_operation(0, EIO);
  const Result<std::optional<std::string>> read = read_file_if_there(files, "w.dat");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.failure().message, "w.dat: cannot be read: Input/output error");
}

TEST(ReadFileIfThere, GivesTheBytesOrNothing) {
  TempDir dir;
  dir.write("w.wld", "map");
  EXPECT_EQ(read_file_if_there(dir.file("w.wld")).value(), std::optional<std::string>("map"));
  EXPECT_EQ(read_file_if_there(dir.file("w.mis")).value(), std::nullopt);
}

// A path whose kind cannot be learned (a link to itself loops) is refused
// for writing with that error, not taken for a file that may be written.
TEST(WriteRefusal, GivesTheErrorOfAFileWhoseKindCannotBeLearned) {
  TempDir dir;
  std::filesystem::create_symlink("loop", dir.file("loop"));
  EXPECT_EQ(write_refusal(dir.file("loop")), ELOOP);
  const Result<bool> there = file_exists(dir.file("loop"));
  ASSERT_FALSE(there.ok());
  EXPECT_EQ(there.failure().message,
            dir.file("loop") + ": cannot be read: Too many levels of symbolic links");
  EXPECT_EQ(write_refusal(dir.file("new")), 0);
}

}  // namespace

}  // namespace kit

}  // namespace mg
