// A kept file is put back as it was: its old bytes, or no file at all; a file
// too long to keep, or not a plain file, is left as the later step made it.
#include "base/kept_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "base/memory_files.h"

namespace mg {

namespace {

TEST(KeptFile, PutsBackTheOldBytesOrNoFile) {
  MemoryFiles files(MemoryFiles::Contents{{"old", "before"}});
  Result<KeptFile> old_file = KeptFile::keep(files, "old", 16);
  Result<KeptFile> new_file = KeptFile::keep(files, "new", 16);
  ASSERT_TRUE(old_file.ok() && new_file.ok());
  ASSERT_TRUE(files.replace("old", "after").ok());
  ASSERT_TRUE(files.replace("new", "made").ok());
  EXPECT_TRUE(old_file->put_back(files).ok());
  EXPECT_TRUE(new_file->put_back(files).ok());
  EXPECT_EQ(files.content("old"), "before");
  EXPECT_FALSE(files.exists("new"));
}

TEST(KeptFile, LeavesWhatItCouldNotKeep) {
  MemoryFiles files(MemoryFiles::Contents{{"long", "seventeen bytes!!"}});
  files.add_directory("dir");
  Result<KeptFile> long_file = KeptFile::keep(files, "long", 16);
  Result<KeptFile> directory = KeptFile::keep(files, "dir", 16);
  ASSERT_TRUE(long_file.ok() && directory.ok());
  ASSERT_TRUE(files.replace("long", "short").ok());
  EXPECT_TRUE(long_file->put_back(files).ok());
  EXPECT_TRUE(directory->put_back(files).ok());
  EXPECT_EQ(files.content("long"), "short");
}

TEST(KeptFile, AFileThatCannotBeReadCannotBeKept) {
  MemoryFiles files(MemoryFiles::Contents{{"old", "before"}});
  files.fail_operation(0, EIO);
  const Result<KeptFile> kept = KeptFile::keep(files, "old", 16);
  ASSERT_FALSE(kept.ok());
  EXPECT_EQ(kept.failure().cause(), "old: Input/output error");
}

}  // namespace

}  // namespace mg
