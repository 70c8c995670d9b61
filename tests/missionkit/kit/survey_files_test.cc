#include "missionkit/kit/survey_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "support/world_files.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

// The loader takes the files a run may touch and nothing else: a directory
// of such a name is kept as a directory, a pipe left out as a run takes it
// for a missing file, and the store over them shows a run the same.
TEST(LoadSurveyFiles, KeepTheFilesADirectoryAndLeaveOutPipes) {
  TempDir dir;
  const std::string map = world_file_names("w")[0];
  const std::string campaign = campaign_file_name("w", "c");
  dir.write(map, "map bytes");
  dir.write(campaign, "campaign bytes");
  dir.write("notes.txt", "not the world's");
  dir.make_directory(kMissionFileName);
  ASSERT_EQ(mkfifo(dir.file(kBalanceFileName).c_str(), 0600), 0);

  const Result<SurveyFiles> loaded = load_survey_files(dir.path(), "w", "c");
  ASSERT_TRUE(loaded.ok()) << loaded.failure().message;
  EXPECT_EQ(loaded->files,
            (MemoryFiles::Contents{{map, "map bytes"}, {campaign, "campaign bytes"}}));
  EXPECT_EQ(loaded->directories, std::set<std::string>{kMissionFileName});

  MemoryFiles store = memory_store(*loaded, loaded->files);
  const Result<FileContent> read = store.read(map, 100);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->bytes, "map bytes");
  EXPECT_FALSE(store.read(kMissionFileName, 100).ok());
  EXPECT_FALSE(store.read(kBalanceFileName, 100).ok());
}

}  // namespace

}  // namespace kit

}  // namespace mg
