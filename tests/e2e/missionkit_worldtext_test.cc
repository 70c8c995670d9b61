// missionkit export and import as programs: the round trip through folders,
// a refusal that leaves the folder untouched, and the command lines refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/run_binary.h"
#include "support/world_files.h"

namespace mg {

namespace {

// The files that a round trip has to give back. Their number is also the "7 files" in the import
// message, so a file added here changes that text too.
const char* const kWorldFiles[] = {"ds.dat", "ds.wld",      "ds.mis", "ds.rng",
                                   "ds.rel", "balance.cmp", "ds.sav"};

class WorldTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.make_directory("w");
    const RunResult made = run_missionkit(dir_.file("w"), {"sample-world", ".", "--seed", "9"});
    ASSERT_EQ(made.exit_code, 0) << made.console;
    const RunResult exported = run_missionkit(dir_.path(), {"export", "w", "ds", "text"});
    ASSERT_EQ(exported.exit_code, 0) << exported.console;
  }
  TempDir dir_;
};

TEST_F(WorldTextTest, ImportIntoANewFolderGivesEveryFileBack) {
  // ds.sav is the world's map, so the YAML says so and no copy is made.
  EXPECT_TRUE(dir_.exists("text/ds.yaml") && dir_.exists("text/ds-map.png"));
  EXPECT_FALSE(dir_.exists("text/ds.sav"));
  const RunResult imported = run_missionkit(dir_.path(), {"import", "text", "new/world"});
  ASSERT_EQ(imported.exit_code, 0) << imported.console;
  EXPECT_EQ(imported.console, "world ds imported from text/ds.yaml into new/world: 7 files\n");
  for (const char* name : kWorldFiles) {
    EXPECT_EQ(dir_.read(std::string("new/world/") + name), dir_.read(std::string("w/") + name))
        << name;
  }
  // Under another name the world's own files take it; ds.sav stays ds.sav.
  ASSERT_EQ(run_missionkit(dir_.path(), {"import", "text", "other", "--name", "ab"}).exit_code, 0);
  EXPECT_EQ(dir_.read("other/ab.mis"), dir_.read("w/ds.mis"));
  EXPECT_TRUE(dir_.exists("other/ds.sav"));
}

TEST_F(WorldTextTest, ARefusedImportWritesNothing) {
  std::string yaml = dir_.read("text/ds.yaml");
  const std::string group = "\n      group: 1\n";
  // The line ends on both sides make the search match the whole value, not the beginning of
  // "group: 12". The first match has to be the first site's, as the message below speaks of
  // sites[0]. The text must be present: replace throws when find gives npos.
  yaml.replace(yaml.find(group), group.size(), "\n      group: 999\n");
  dir_.write("text/ds.yaml", yaml);
  dir_.make_directory("target");
  const RunResult refused = run_missionkit(dir_.path(), {"import", "text", "target"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.console.find("text/ds.yaml:"), std::string::npos) << refused.console;
  EXPECT_NE(refused.console.find(": site_file.sites[0].group is 999, outside 0 to 255"),
            std::string::npos)
      << refused.console;
  // A single line end means a single line, so the error comes without follow-up messages.
  EXPECT_EQ(std::count(refused.console.begin(), refused.console.end(), '\n'), 1);
  EXPECT_FALSE(dir_.exists("target/ds.mis"));
}

// Without --name the folder must hold exactly one world's YAML: none and
// several are refused with what the folder holds, and nothing is written.
TEST_F(WorldTextTest, ImportWithoutANameTakesTheOneYamlOnly) {
  dir_.make_directory("none");
  std::filesystem::copy(dir_.file("text"), dir_.file("several"));
  dir_.write("several/ab.yaml", dir_.read("text/ds.yaml"));
  for (const auto& [folder, told] : std::vector<std::pair<std::string, std::string>>{
           {"none", "none holds no .yaml file"},
           {"several", "several holds several .yaml files: ab.yaml ds.yaml; --name says which"}}) {
    const RunResult refused = run_missionkit(dir_.path(), {"import", folder, "target"});
    EXPECT_EQ(refused.exit_code, 1) << folder;
    EXPECT_NE(refused.console.find(told), std::string::npos) << refused.console;
    EXPECT_EQ(std::count(refused.console.begin(), refused.console.end(), '\n'), 1) << folder;
    EXPECT_FALSE(dir_.exists("target")) << folder;
  }
  const RunResult named =
      run_missionkit(dir_.path(), {"import", "several", "target", "--name", "ab"});
  ASSERT_EQ(named.exit_code, 0) << named.console;
  EXPECT_EQ(dir_.read("target/ab.mis"), dir_.read("w/ds.mis"));
}

// An import replaces the world: the old world's files the YAML does not give
// go with the same change (here a campaign with its losses), and those it
// gives are replaced (the saved map among them); another world's files, and
// files no world has, stay.
TEST_F(WorldTextTest, AnImportReplacesTheWorldAndOnlyIt) {
  ASSERT_EQ(run_missionkit(dir_.path(), {"export", "w", "ds", "plain"}).exit_code, 0);
  dir_.make_directory("target");
  const std::vector<std::string> old_world = {"ds.dat", "ds.sav", "dsold.cmp", "dsold.exp"};
  const std::vector<std::string> kept = {"dsx.dat", "dsx1.cmp",  "dsx1.exp",
                                         "ds.all",  "notes.txt", "ds.yaml"};
  for (const std::string& name : old_world) dir_.write("target/" + name, "old " + name);
  for (const std::string& name : kept) dir_.write("target/" + name, "kept " + name);
  const RunResult imported = run_missionkit(dir_.path(), {"import", "plain", "target"});
  ASSERT_EQ(imported.exit_code, 0) << imported.console;
  EXPECT_EQ(imported.console,
            "world ds imported from plain/ds.yaml into target: 7 files, 2 of the world's old "
            "files removed\n");
  for (const char* name : {"dsold.cmp", "dsold.exp"}) {
    EXPECT_FALSE(dir_.exists(std::string("target/") + name)) << name;
  }
  EXPECT_EQ(dir_.read("target/ds.dat"), dir_.read("w/ds.dat"));
  EXPECT_EQ(dir_.read("target/ds.sav"), dir_.read("w/ds.sav"));
  for (const std::string& name : kept) EXPECT_EQ(dir_.read("target/" + name), "kept " + name);
}

TEST_F(WorldTextTest, AFolderThatCannotBeMadeIsToldWithTheReason) {
  dir_.write("file", "a file where a folder would be");
  const RunResult refused = run_missionkit(dir_.path(), {"import", "text", "file/world"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.console,
            "missionkit: file/world: cannot create the directory: Not a directory\n");
}

// A target that would refuse its write is found before any file is written.
TEST_F(WorldTextTest, AnImportWithATargetThatCannotBeWrittenWritesNothing) {
  dir_.make_directory("target");
  // A folder of that name stops the file from being written whatever the user's rights are, so
  // this test also works as root.
  dir_.make_directory("target/ds.sav");
  const RunResult refused = run_missionkit(dir_.path(), {"import", "text", "target"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.console.find("target/ds.sav: cannot be written (Is a directory)"),
            std::string::npos)
      << refused.console;
  for (const char* name : kWorldFiles) {
    // ds.sav exists as the folder made above; the other six must be absent, which shows that the
    // check came before the first write.
    if (std::string(name) != "ds.sav") {
      EXPECT_FALSE(dir_.exists(std::string("target/") + name)) << name;
    }
  }
}

// Import reads no link, so no file from outside the folder enters a world.
TEST_F(WorldTextTest, AnImportRefusesALinkInItsFolder) {
  dir_.write("elsewhere.png", dir_.read("text/ds-map.png"));
  dir_.remove("text/ds-map.png");
  ASSERT_EQ(symlink("../elsewhere.png", dir_.file("text/ds-map.png").c_str()), 0);
  const RunResult refused = run_missionkit(dir_.path(), {"import", "text", "target"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.console.find(": the map picture text/ds-map.png cannot be read (not a regular "
                                 "file; a link is not followed)\n"),
            std::string::npos)
      << refused.console;
  EXPECT_FALSE(dir_.exists("target"));
}

TEST_F(WorldTextTest, CopiesAreTheWorldsCampaignFilesCounted) {
  ASSERT_EQ(run_missiongen(dir_.file("w"), {"ds", "-2", "5", "c1"}).exit_code, 0);
  ASSERT_FALSE(dir_.exists("w/dsc1.exp"));
  const RunResult exported =
      run_missionkit(dir_.path(), {"export", "w", "ds", "copied", "--copies"});
  ASSERT_EQ(exported.exit_code, 0) << exported.console;
  EXPECT_EQ(exported.console, "world ds of w exported to copied: ds.yaml, ds-map.png and 1 copy\n");
  EXPECT_EQ(dir_.read("copied/dsc1.cmp"), dir_.read("w/dsc1.cmp"));
  EXPECT_FALSE(dir_.exists("copied/ds.sav"));
  // Imported under another name, the copy is that world's campaign c1.
  const RunResult imported =
      run_missionkit(dir_.path(), {"import", "copied", "renamed", "--name", "ab"});
  ASSERT_EQ(imported.exit_code, 0) << imported.console;
  EXPECT_EQ(dir_.read("renamed/abc1.cmp"), dir_.read("w/dsc1.cmp"));
  EXPECT_FALSE(dir_.exists("renamed/dsc1.cmp"));
}

// A folder that cannot be listed is told of, not taken for one that holds
// no YAML.
TEST_F(WorldTextTest, AnImportFromAFolderThatCannotBeListedSaysSo) {
  // Root may list a folder whatever its mode says, so the test needs a run without those rights
  // and is skipped, with the reason, where there can be none.
  if (const std::string why = why_no_unprivileged_run(); !why.empty()) GTEST_SKIP() << why;
  // 0333 takes away reading but leaves writing and searching: a file inside can still be reached
  // by its name, and only the listing fails.
  ASSERT_EQ(chmod(dir_.file("text").c_str(), 0333), 0);
  RunOptions options;
  options.binary = MISSIONKIT_BINARY;
  options.capture_errors = true;
  const WatchedRunResult refused =
      run_program_watched(dir_.path(), {"import", "text", "target"}, unprivileged(options));
  // Put back before the checks, so that the folder can be listed again when the temporary
  // directory is cleared, whatever the checks say.
  chmod(dir_.file("text").c_str(), 0755);
  EXPECT_EQ(refused.exit_code, 1);
  // The two streams are joined, so the line may come on either one, but nothing else may be
  // printed.
  EXPECT_EQ(refused.errors + refused.console,
            "missionkit: import: text: cannot be listed (Permission denied)\n");
  EXPECT_FALSE(dir_.exists("target"));
}

TEST_F(WorldTextTest, ExportRefusesAWorldTheGeneratorRefuses) {
  std::string sites = dir_.read("w/ds.mis");
  // The cast is needed because 200 does not fit a signed char; the byte stored is 0xC8.
  sites[2] = static_cast<char>(200);  // the first site's stmp, now above the second's
  dir_.write("w/ds.mis", sites);
  const RunResult refused = run_missionkit(dir_.path(), {"export", "w", "ds", "again"});
  EXPECT_EQ(refused.exit_code, 1);
  // Sites are counted from 0, so site 1 is the second one. It still has its 33, which now follows
  // 200 and breaks the rising order.
  EXPECT_EQ(refused.console,
            "missionkit: export: w/ds.mis: site 1 (stmp 33) is out of order: the sites must be "
            "sorted by tile code (the generator refuses it, so it is not exported)\n");
  EXPECT_FALSE(dir_.exists("again"));
}

TEST_F(WorldTextTest, WrongCommandLinesAreUsageErrors) {
  // In turn: no target folder, an option that import knows but export does not, no target again,
  // and --name without its value.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"export", "w", "ds"},
                                             {"export", "w", "ds", "o", "--name", "x"},
                                             {"import", "text"},
                                             {"import", "text", "d", "--name"}}) {
    const RunResult run = run_missionkit(dir_.path(), args);
    EXPECT_EQ(run.exit_code, 2) << args[0] << " " << args.size();
    // One line naming the verb, as every usage error of missionkit.
    EXPECT_EQ(run.console.rfind("missionkit: " + args[0] + ": ", 0), 0u) << run.console;
    EXPECT_EQ(std::count(run.console.begin(), run.console.end(), '\n'), 1) << run.console;
  }
}

}  // namespace

}  // namespace mg
