// What a directory's operations say when they fail: a missing file, one that
// may not be opened so, and the file at fault, with the system's error.
#include "base/directory_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/memory_files.h"
#include "support/build_kind.h"
#include "support/world_files.h"

namespace mg {

namespace {

TEST(DirectoryFiles, TellsAMissingFileFromOneThatMayNotBeOpened) {
  TempDir dir;
  dir.write("plain", "bytes");
  dir.make_directory("folder");
  std::filesystem::create_symlink(dir.file("plain"), dir.file("link"));
  DirectoryFiles files(dir.path());

  const Result<FileContent> missing = files.read("missing", 10);
  EXPECT_EQ(missing.code(), Code::kNotFound);
  EXPECT_EQ(missing.failure().cause(), "missing: No such file or directory");
  EXPECT_EQ(files.read("folder", 10).code(), Code::kRefused);
  char buffer[10];
  const Result<size_t> missing_into = files.read_into("missing", buffer, sizeof buffer);
  EXPECT_EQ(missing_into.code(), Code::kNotFound);
  EXPECT_EQ(missing_into.failure().cause(), "missing: No such file or directory");
  EXPECT_EQ(files.read_into("folder", buffer, sizeof buffer).code(), Code::kRefused);
  // Only read, a link is followed; written in place or created, it is refused.
  EXPECT_EQ(files.read("link", 10)->bytes, "bytes");
  const auto update = files.open_for_update("link");
  EXPECT_EQ(update.code(), Code::kRefused);
  EXPECT_EQ(update.failure().os_error, ELOOP);
  EXPECT_EQ(files.create("link").code(), Code::kRefused);
  EXPECT_EQ(dir.read("plain"), "bytes");

  EXPECT_EQ(files.remove("missing").code(), Code::kNotFound);
  const Status onto_folder = files.replace("folder", "x");
  EXPECT_EQ(onto_folder.code(), Code::kRefused);
  EXPECT_EQ(onto_folder.failure().file, "folder");
  const Status from_missing = files.copy("missing", "plain");
  EXPECT_EQ(from_missing.failure().file, "missing");
  EXPECT_EQ(dir.read("plain"), "bytes");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"folder", "link", "plain"}));
}

TEST(DirectoryFiles, CopiesAndReplacesWholeAndHoldsItsDirectory) {
  TempDir dir;
  std::string saved(100000, '\0');
  for (size_t i = 0; i < saved.size(); ++i) saved[i] = static_cast<char>(i * 13);
  dir.write("from", saved);
  DirectoryFiles files(dir.path());
  ASSERT_TRUE(files.copy("from", "to").ok());
  EXPECT_EQ(dir.read("to"), saved);
  ASSERT_TRUE(files.hold(Hold::kShared).ok());
  files.let_go();
  ASSERT_TRUE(files.remove("to").ok());
  EXPECT_FALSE(dir.exists("to"));
}

// A name with a path reaches a file elsewhere, relative to the store's
// directory or absolute, as missionkit names files by the paths its command
// line gave; on Windows no part of the path may be a device's name.
TEST(DirectoryFiles, ReachesAFileElsewhereByItsPath) {
  TempDir dir;
  dir.make_directory("sub");
  dir.write("sub/x", "in sub");
  dir.write("top", "at top");
  DirectoryFiles inner(dir.file("sub"));
  EXPECT_EQ(inner.read("../top", 10)->bytes, "at top");
  DirectoryFiles files(dir.path());
  EXPECT_EQ(files.read("sub/x", 10)->bytes, "in sub");
  EXPECT_EQ(files.read("./sub//x", 10)->bytes, "in sub");
  EXPECT_EQ(files.read(dir.file("sub/x"), 10)->bytes, "in sub");
  ASSERT_TRUE(files.replace("sub/y", "new").ok());
  EXPECT_EQ(dir.read("sub/y"), "new");
  EXPECT_EQ(files.read("sub/con", 10).code(), kWindowsBuild ? Code::kRefused : Code::kNotFound);
  EXPECT_EQ(files.read("con/x", 10).code(), kWindowsBuild ? Code::kRefused : Code::kNotFound);
  if (kWindowsBuild) {
    EXPECT_EQ(files.read(dir.path() + "\\sub\\x", 10)->bytes, "in sub");
    EXPECT_EQ(files.read("sub\\x", 10)->bytes, "in sub");
  }
}

// Lengths about the read's chunk (64 KiB) and the limit: the bytes are the
// file's first ones, as many as the limit allows, and the length is the
// whole file's.
// Read whole, and straight into a buffer of the limit's size, by the
// directory and by files in memory (through their read).
TEST(DirectoryFiles, ReadsUpToTheLimitAndTellsTheWholeLength) {
  struct Case {
    size_t length;
    size_t limit;
  };
  const Case cases[] = {{0, 10},
                        {5, 10},
                        {10, 10},
                        {11, 10},
                        {65535, kWholeFile},
                        {65536, kWholeFile},
                        {65537, kWholeFile},
                        {200000, 100000},
                        {200000, kWholeFile}};
  TempDir dir;
  DirectoryFiles files(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes, limit " + std::to_string(c.limit));
    std::string bytes(c.length, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    dir.write("file", bytes);
    const Result<FileContent> read = files.read("file", c.limit);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->size, c.length);
    const std::string expected = bytes.substr(0, std::min(c.length, c.limit));
    EXPECT_TRUE(read->bytes == expected);

    MemoryFiles memory({{"file", bytes}});
    for (FileStore* store : {static_cast<FileStore*>(&files), static_cast<FileStore*>(&memory)}) {
      // A buffer a little larger than the limit, its end marked: nothing
      // is written past the limit, nor past the file's end.
      const size_t size = std::min(c.limit, c.length + 10);
      std::string buffer(size + 3, '#');
      const Result<size_t> got = store->read_into("file", buffer.data(), size);
      ASSERT_TRUE(got.ok());
      EXPECT_EQ(*got, expected.size());
      EXPECT_TRUE(buffer.substr(0, *got) == expected);
      EXPECT_EQ(buffer.substr(*got), std::string(size + 3 - *got, '#'));
    }
  }
}

// A file open for update is read as it stands, after its own writes too.
// /proc/cpuinfo reports a length of 0 and gives a page or so a read: it is
// read to its end, as a stream reads it (its clock lines may change between
// the reads, its line count not).
TEST(DirectoryFiles, ReadsAFileThatReportsNoLengthToItsEnd) {
  std::ifstream stream("/proc/cpuinfo", std::ios::binary);
  const std::string streamed((std::istreambuf_iterator<char>(stream)), {});
  if (streamed.size() < 8192) GTEST_SKIP() << "no /proc/cpuinfo longer than two pages";
  DirectoryFiles files("/proc");
  const Result<FileContent> read = files.read("cpuinfo", kWholeFile);
  ASSERT_TRUE(read.ok()) << read.failure().cause();
  EXPECT_EQ(std::count(read->bytes.begin(), read->bytes.end(), '\n'),
            std::count(streamed.begin(), streamed.end(), '\n'));
}

TEST(DirectoryFiles, ReadsAFileOpenForUpdateAsItStands) {
  TempDir dir;
  dir.write("state", "abc");
  DirectoryFiles files(dir.path());
  Result<std::unique_ptr<UpdatableFile>> state = files.open_for_update("state");
  ASSERT_TRUE(state.ok());
  EXPECT_EQ((*state)->read(kWholeFile)->bytes, "abc");
  ASSERT_TRUE((*state)->write_at(2, "CDEF").ok());
  const Result<FileContent> read = (*state)->read(kWholeFile);
  EXPECT_EQ(read->bytes, "abCDEF");
  EXPECT_EQ(read->size, 6u);
}

// A store whose temporary names are known: tags "a0", "a1", ... in turn.
class KnownTagFiles : public DirectoryFiles {
 public:
  using DirectoryFiles::DirectoryFiles;

 protected:
  std::string temporary_tag() const override { return "a" + std::to_string(next_++); }

 private:
  mutable int next_ = 0;
};

// A link or a file planted at the temporary names a replace chooses is
// neither followed nor written: the replace takes the next free name.
TEST(DirectoryFiles, ReplacesPastWhatIsPlantedAtItsTemporaryNames) {
  TempDir dir, outside;
  outside.write("victim", "precious");
  std::filesystem::create_symlink(outside.file("victim"), dir.file("x.a0.tmp"));
  dir.write("x.a1.tmp", "planted");
  KnownTagFiles files(dir.path());
  ASSERT_TRUE(files.replace("x", "new").ok());
  EXPECT_EQ(dir.read("x"), "new");
  EXPECT_EQ(outside.read("victim"), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("x.a0.tmp")));
  EXPECT_EQ(dir.read("x.a1.tmp"), "planted");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"x", "x.a0.tmp", "x.a1.tmp"}));
}

TEST(DirectoryFiles, ADirectoryThatIsNotThereCannotBeHeld) {
  DirectoryFiles files("/nonexistent-directory-of-missiongen");
  const Status held = files.hold(Hold::kExclusive);
  EXPECT_EQ(held.code(), Code::kNotFound);
  EXPECT_EQ(held.failure().cause(),
            "/nonexistent-directory-of-missiongen: No such file or directory");
}

}  // namespace

}  // namespace mg
