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
  // Every picture's path once, in the list at the end, which names the one
  // to open first.
  const size_t list = run.console.find("\n======== done ========\n");
  ASSERT_NE(list, std::string::npos) << run.console;
  for (const char* name : kPictures) {
    const std::string path = demo_dir + "/pictures/" + name + ".svg";
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    EXPECT_EQ(occurrences(run.console, path), 1) << path << " in\n" << run.console;
    EXPECT_GT(run.console.find(path), list) << path << " before the list in\n" << run.console;
  }
  EXPECT_EQ(occurrences(run.console, "/pictures/"), std::size(kPictures)) << run.console;
  // The report is the one file named to open first.
  const std::string report = demo_dir + "/ds-report.html";
  EXPECT_TRUE(std::filesystem::is_regular_file(report)) << report;
  EXPECT_EQ(occurrences(run.console, report), 1) << run.console;
  EXPECT_GT(run.console.find("Open its report first, in a browser:\n  " + report), list)
      << run.console;
  // Each mission summed up in a few lines, not dumped whole.
  EXPECT_EQ(occurrences(run.console, ", targets of group "), 7) << run.console;
  EXPECT_EQ(occurrences(run.console, "fixed_words"), 0) << run.console;
  EXPECT_NE(run.console.find("world ds is sound"), std::string::npos);
}

}  // namespace

}  // namespace mg
