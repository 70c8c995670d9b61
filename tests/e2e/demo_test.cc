// The quick-start demo (tools/demo.cmake) as a user runs it: everything on
// standard output, nothing on standard error, each picture named once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"
#include "support/world_files.h"

namespace mg {

namespace {

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(DemoTest, PrintsOnStandardOutputAndEachPicturePathOnce) {
  TempDir dir;
  const std::string demo_dir = dir.file("demo");
  RunOptions options;
  options.binary = CMAKE_COMMAND_PATH;
  options.capture_errors = true;
  options.timeout_seconds = 120;
  const WatchedRunResult run =
      run_program_watched(dir.path(),
                          {"-DMISSIONGEN=" MISSIONGEN_BINARY, "-DMISSIONKIT=" MISSIONKIT_BINARY,
                           "-DDEMO_DIR=" + demo_dir, "-DDEMO_SEEDS=0-1023", "-P", DEMO_SCRIPT},
                          options);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  const char* const kPictures[] = {
      "01-free-mission",         "02-campaign-mission-1",   "03-campaign-mission-2-after-loss",
      "04-campaign-mission-3",   "05-objective-mission",    "06-historical-mission-1",
      "07-historical-mission-2", "08-survey-free-missions", "09-survey-historical-missions",
  };
  for (const char* name : kPictures) {
    const std::string path = demo_dir + "/pictures/" + name + ".svg";
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    EXPECT_EQ(occurrences(run.console, path), 1) << path << " in\n" << run.console;
  }
  EXPECT_EQ(occurrences(run.console, ".svg"), std::size(kPictures)) << run.console;
  EXPECT_NE(run.console.find("world ds is sound"), std::string::npos);
}

}  // namespace

}  // namespace mg
