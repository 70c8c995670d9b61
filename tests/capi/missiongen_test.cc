// The C interface: file sets filled, read and emptied through it, runs that
// give what the C++ run gives, the mission file read back, and every refusal
// a code with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/memory_files.h"
#include "capi/c_file_set.h"
#include "capi/missiongen_c.h"
#include "support/held_directory.h"
#include "support/sample_world.h"
#include "support/world_files.h"

namespace mg {

namespace {

// The build's project version, from the build, not from the header.
TEST(CVersion, IsTheProjectsInTheMacrosAndAtRunTime) {
  EXPECT_STREQ(mg_version(), PROJECT_VERSION);
  EXPECT_EQ(std::to_string(MG_VERSION_MAJOR) + "." + std::to_string(MG_VERSION_MINOR) + "." +
                std::to_string(MG_VERSION_PATCH),
            PROJECT_VERSION);
}

TEST(CFileSets, HoldWhatIsWrittenByteForByte) {
  CFileSet set;
  // The length is given because a plain literal would stop at the zero byte after the a, leaving
  // one byte of the six.
  const std::string binary("a\0b\xff\r\n", 6);
  ASSERT_EQ(mg_files_write(set.get(), "x.bin", binary.data(), binary.size()), MG_OK);
  // Null bytes are accepted when the size is 0 and make an empty file; with size 1 the same null
  // is refused, as NullsAreRefused checks.
  ASSERT_EQ(mg_files_write(set.get(), "empty", nullptr, 0), MG_OK);
  ASSERT_EQ(mg_files_write(set.get(), "b.txt", "old", 3), MG_OK);
  ASSERT_EQ(mg_files_write(set.get(), "b.txt", "new", 3), MG_OK);
  EXPECT_EQ(set.contents(), (WorldFileSet{{"b.txt", "new"}, {"empty", ""}, {"x.bin", binary}}));

  char* bytes = nullptr;
  // Starts at a wrong value, so the 3 below can only come from the read.
  size_t size = 99;
  ASSERT_EQ(mg_files_read(set.get(), "b.txt", &bytes, &size), MG_OK);
  EXPECT_EQ(size, 3u);
  EXPECT_STREQ(bytes, "new");  // a zero byte follows the content
  mg_free(bytes);

  ASSERT_EQ(mg_files_remove(set.get(), "x.bin"), MG_OK);
  EXPECT_EQ(mg_files_remove(set.get(), "x.bin"), MG_ERR_NOT_FOUND);
  EXPECT_STREQ(mg_last_error(), "cannot remove x.bin: No such file or directory");
  EXPECT_EQ(mg_files_read(set.get(), "x.bin", &bytes, &size), MG_ERR_NOT_FOUND);
  EXPECT_STREQ(mg_last_error(), "cannot read x.bin: No such file or directory");
  ASSERT_EQ(mg_files_remove(set.get(), "empty"), MG_OK);
  EXPECT_EQ(set.contents(), (WorldFileSet{{"b.txt", "new"}}));
  EXPECT_STREQ(mg_last_error(), "");  // the last call succeeded
}

// A name is one of the set's own files: over a directory, none may reach
// past it, and none of these touches a file.
TEST(CFileSets, RefuseNamesOutsideTheirOwnFiles) {
  TempDir outer;
  outer.make_directory("set");
  // A real file beside the set's directory, so that ../x would reach something if the name were
  // followed.
  outer.write("x", "kept");
  CFileSet set = CFileSet::over_directory(outer.file("set"));
  char* bytes = nullptr;
  size_t size = 0;
  // No directory sub exists, yet sub/x must give MG_ERR_ARGUMENT and not MG_ERR_NOT_FOUND: the
  // name itself is refused, whatever is on disk.
  for (const char* name : {"../x", "sub/x", ".", ".."}) {
    EXPECT_EQ(mg_files_write(set.get(), name, "new", 3), MG_ERR_ARGUMENT) << name;
    EXPECT_EQ(mg_files_read(set.get(), name, &bytes, &size), MG_ERR_ARGUMENT) << name;
    EXPECT_EQ(mg_files_remove(set.get(), name), MG_ERR_ARGUMENT) << name;
  }
  // The message belongs to the last refused call, the removal of "..", the final name in the loop.
  EXPECT_STREQ(mg_last_error(), "not a name of the set's own files: ..");
  EXPECT_EQ(outer.read("x"), "kept");
  EXPECT_EQ(outer.names(), (std::vector<std::string>{"set", "x"}));
  EXPECT_TRUE(std::filesystem::is_empty(outer.file("set")));
}

// Over a directory a write waits while another holds the directory's lock,
// as a run would, and lands once it is let go.
TEST(CFileSets, WaitForTheDirectoryLock) {
  TempDir dir;
  CFileSet set = CFileSet::over_directory(dir.path());
  HeldDirectory lock(dir.path(), Hold::kExclusive);
  std::thread writer([&] { EXPECT_EQ(mg_files_write(set.get(), "a", "x", 1), MG_OK); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(dir.exists("a")) << "written while the directory was held";
  lock.let_go();
  writer.join();
  EXPECT_EQ(dir.read("a"), "x");
}

// A caller's hold keeps every other holder out from the run to the reading of
// what it left, while the set's own calls go on inside it.
TEST(CFileSets, HeldByTheCallerAcrossCalls) {
  TempDir dir;
  for (const auto& [name, bytes] : sample_world("ds")) dir.write(name, bytes);
  CFileSet set = CFileSet::over_directory(dir.path());
  ASSERT_EQ(mg_files_hold(set.get()), MG_OK) << mg_last_error();
  EXPECT_EQ(set.run({"ds", "-1", "1"}).exit_code, 0);
  EXPECT_EQ(read_file(set.get(), "missions.qvr").size(), 664u);
  EXPECT_FALSE(can_hold(dir.path(), Hold::kShared)) << "let go by the set's own calls";
  mg_files_let_go(set.get());
  EXPECT_TRUE(can_hold(dir.path(), Hold::kExclusive)) << "still held after mg_files_let_go";
  EXPECT_EQ(mg_files_hold(nullptr), MG_ERR_ARGUMENT);
}

// A file that reports a length of 0 and gives a page or so a read comes
// whole, as a stream reads it (/proc/cpuinfo's clock lines may change
// between the reads, its line count not).
TEST(CFileSets, ReadAFileThatReportsNoLengthWhole) {
  std::ifstream stream("/proc/cpuinfo", std::ios::binary);
  const std::string streamed((std::istreambuf_iterator<char>(stream)), {});
  if (streamed.size() < 8192) GTEST_SKIP() << "no /proc/cpuinfo longer than two pages";
  CFileSet set = CFileSet::over_directory("/proc");
  const std::string read = read_file(set.get(), "cpuinfo");
  EXPECT_EQ(std::count(read.begin(), read.end(), '\n'),
            std::count(streamed.begin(), streamed.end(), '\n'));
}

// The same run through the C interface and through the C++ one, over the
// same files: the same outcome and the same files after it.
TEST(CRuns, GiveWhatTheRunGivesInEveryMode) {
  MemoryFiles campaign(sample_world("ds"));
  // Makes the campaign that the later cases load; its outcome is not needed here, just the files
  // it leaves.
  run_generator({"ds", "-2", "7", kSampleCampaign}, campaign);
  // Besides runs in each mode from -1 to -5, the cases cover a missing seed, an unknown world and
  // a campaign that does not exist, so failures are compared as well.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"ds", "-1", "1"},
                                             {"ds", "-1", "65535"},
                                             {"ds", "-2", "3", "c"},
                                             {"ds", "-3", "5", "c"},
                                             {"ds", "-4", "5", "c"},
                                             {"ds", "-5", "9"},
                                             {"ds", "-1"},
                                             {"nowhere", "-1", "1"},
                                             {"ds", "-3", "1", "missing"}}) {
    const std::string what = ::testing::PrintToString(arguments);
    // Both runs start from their own copy of the same files, so no case sees what an earlier one
    // wrote.
    MemoryFiles expected(campaign.files());
    const RunOutcome wanted = run_generator(arguments, expected);
    CFileSet set(campaign.files());
    const RunOutcome got = set.run(arguments);
    EXPECT_EQ(got.exit_code, wanted.exit_code) << what;
    EXPECT_EQ(got.console, wanted.console) << what;
    EXPECT_EQ(got.key_wait, wanted.key_wait) << what;
    // Compared as a plain truth value, since EXPECT_EQ would print both whole file sets on a
    // mismatch.
    EXPECT_TRUE(set.contents() == expected.files()) << what;
  }
}

// An outcome the library allocates holds what the run gives, and one call
// frees it whole (the sanitizer builds find what it would leak).
TEST(CRuns, HandOverAnOutcomeFreedInOneCall) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"ds", "-1", "1"}, {"nowhere", "-1", "1"}}) {
    const std::string what = ::testing::PrintToString(arguments);
    MemoryFiles expected(sample_world("ds"));
    const RunOutcome wanted = run_generator(arguments, expected);
    CFileSet set(sample_world("ds"));
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    mg_outcome* outcome = nullptr;
    ASSERT_EQ(mg_run_new(set.get(), argv.size(), argv.data(), &outcome), MG_OK) << mg_last_error();
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->exit_code, wanted.exit_code) << what;
    EXPECT_EQ(std::string(outcome->console, outcome->console_size), wanted.console) << what;
    EXPECT_EQ(outcome->key_wait != 0, wanted.key_wait) << what;
    EXPECT_STREQ(outcome->cause, wanted.cause.c_str()) << what;
    EXPECT_TRUE(set.contents() == expected.files()) << what;
    mg_outcome_free(outcome);
  }
  mg_outcome_free(nullptr);
}

TEST(CRuns, WorkInADirectoryWhereItIs) {
  TempDir dir;
  for (const auto& [name, bytes] : sample_world("ds")) dir.write(name, bytes);
  MemoryFiles expected(sample_world("ds"));
  run_generator({"ds", "-1", "1"}, expected);
  {
    // The inner block frees the set before the directory is read directly, so the later checks see
    // what is left on disk once the set is gone.
    CFileSet set = CFileSet::over_directory(dir.path());
    EXPECT_EQ(set.run({"ds", "-1", "1"}).exit_code, 0);
    EXPECT_EQ(read_file(set.get(), "missions.qvr"), expected.content("missions.qvr"));
    char* names = nullptr;
    EXPECT_EQ(mg_files_names(set.get(), &names), MG_ERR_ARGUMENT);
    EXPECT_STREQ(mg_last_error(), "a directory's files are listed by the directory itself");
  }
  EXPECT_EQ(dir.read("missions.qvr"), expected.content("missions.qvr"));
  EXPECT_EQ(dir.read("ds.all"), expected.content("ds.all"));

  mg_files* files = nullptr;
  EXPECT_EQ(mg_files_new_directory(dir.file("none").c_str(), &files), MG_ERR_IO);
  // A failed open hands back no set, so there is nothing to free.
  EXPECT_EQ(files, nullptr);
  EXPECT_EQ(std::string(mg_last_error()),
            "cannot open directory " + dir.file("none") + ": No such file or directory");
  // This path exists but is a regular file, which gives a different system message from the
  // missing path above.
  EXPECT_EQ(mg_files_new_directory(dir.file("ds.all").c_str(), &files), MG_ERR_IO);
  EXPECT_EQ(std::string(mg_last_error()),
            "cannot open directory " + dir.file("ds.all") + ": Not a directory");
}

// A mission file written field by field, each value with its sign and high
// bits set where the field may hold them, read back into every field.
TEST(CDecodeMission, GivesEveryFieldOfTheRecord) {
  const std::string spaces14(14, ' ');
  std::string bytes = std::string(
                          "ab\x0A\x12\x14\x11"
                          "abc\0",
                          10) +
                      bytes_of(int16_t{720}) + bytes_of(int16_t{24000}) + bytes_of(int16_t{0}) +
                      bytes_of(int16_t{22000}) + std::string(14, ' ') + bytes_of(uint16_t{54321}) +
                      bytes_of(int16_t{-3}) + bytes_of(int16_t{17}) + std::string(42, ' ') +
                      bytes_of(int16_t{3}) + std::string(18, ' ');
  for (int k = 0; k < 4; ++k) {
    bytes += bytes_of(static_cast<int16_t>(100 + k)) + bytes_of(static_cast<int16_t>(-200 - k)) +
             bytes_of(int32_t{70000 + k}) + bytes_of(int32_t{-80000 - k});
  }
  for (int k = 0; k < 3; ++k) {
    bytes += bytes_of(static_cast<int16_t>(-1 - k)) + bytes_of(static_cast<int16_t>(40 + k)) +
             bytes_of(static_cast<int16_t>(7 + k)) + bytes_of(int32_t{123456 + k}) +
             bytes_of(int32_t{-654321 - k});
  }
  for (int k = 0; k < 3; ++k) {
    bytes += bytes_of(static_cast<uint8_t>(200 + k)) + bytes_of(static_cast<uint8_t>(1 + k)) +
             bytes_of(static_cast<uint16_t>(0x8001 + k));
    for (int e = 0; e < 10; ++e) {
      bytes += bytes_of(static_cast<int16_t>(-300 + 10 * k + e));
      for (int b = 0; b < 6; ++b) bytes += static_cast<char>(e + b);
    }
    bytes += bytes_of(static_cast<int16_t>(-5 - k)) + bytes_of(static_cast<int16_t>(-1000 + k)) +
             bytes_of(static_cast<int16_t>(1000 + k)) +
             bytes_of(static_cast<uint16_t>(0xFEDC - k)) +
             bytes_of(static_cast<uint16_t>(0x8000 | k));
    for (int b = 0; b < 64; ++b) bytes += static_cast<char>(k + b);
  }
  ASSERT_EQ(bytes.size(), 664u);
  mg_mission mission;
  std::memset(&mission, 0x55, sizeof mission);
  ASSERT_EQ(mg_decode_mission(bytes.data(), bytes.size(), &mission), MG_OK) << mg_last_error();

  EXPECT_EQ(std::string(mission.world_name_2, 3), std::string("ab\0", 3));
  EXPECT_EQ(std::string(mission.world_name_3, 4), std::string("abc\0", 4));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mission.group_row), 4), "\x0A\x12\x14\x11");
  EXPECT_EQ(mission.group, 3);
  EXPECT_EQ(mission.zero, 0);
  EXPECT_EQ(std::vector<int>(mission.fixed_words, mission.fixed_words + 4),
            (std::vector<int>{720, 24000, 0, 22000}));
  EXPECT_EQ(mission.seed, 54321);
  EXPECT_EQ(mission.mode, -3);
  EXPECT_EQ(mission.mission_number, 17);
  EXPECT_EQ(mission.mission_count, 3);
  for (int k = 0; k < 4; ++k) {
    const mg_waypoint& waypoint = mission.waypoints[k];
    EXPECT_EQ(std::vector<int>({waypoint.x, waypoint.y, waypoint.fine_x, waypoint.fine_y}),
              std::vector<int>({100 + k, -200 - k, 70000 + k, -80000 - k}))
        << k;
  }
  for (int k = 0; k < 3; ++k) {
    const mg_target_slot& slot = mission.target_slots[k];
    EXPECT_EQ(
        std::vector<int>({slot.tag, slot.site_index, slot.base_index, slot.fine_x, slot.fine_y}),
        std::vector<int>({-1 - k, 40 + k, 7 + k, 123456 + k, -654321 - k}))
        << k;
    const mg_site& site = mission.sites[k];
    EXPECT_EQ(std::vector<int>({site.stmp, site.group, site.kind_bits, site.aux_word, site.offset_x,
                                site.offset_y, site.cell, site.mark_bits}),
              std::vector<int>({200 + k, 1 + k, 0x8001 + k, -5 - k, -1000 + k, 1000 + k, 0xFEDC - k,
                                0x8000 | k}))
        << k;
    for (int e = 0; e < 10; ++e) {
      EXPECT_EQ(site.elements[e].element_id, -300 + 10 * k + e) << k << " " << e;
      for (int b = 0; b < 6; ++b) EXPECT_EQ(site.elements[e].rest[b], e + b) << k << " " << e;
    }
    for (int b = 0; b < 64; ++b) EXPECT_EQ(site.tail[b], k + b) << k << " " << b;
  }
  // A row that is no group's gives group 0.
  bytes.replace(2, 4, "\x01\x02\x03\x04");
  ASSERT_EQ(mg_decode_mission(bytes.data(), bytes.size(), &mission), MG_OK) << mg_last_error();
  EXPECT_EQ(mission.group, 0);
}

// A mission the library allocates holds the fields mg_decode_mission fills
// in the caller's struct.
TEST(CDecodeMission, HandsOverAMissionOfItsOwn) {
  MemoryFiles files(sample_world("ds"));
  ASSERT_EQ(run_generator({"ds", "-1", "1"}, files).exit_code, 0);
  const std::string bytes = files.content("missions.qvr");
  mg_mission filled;
  std::memset(&filled, 0, sizeof filled);
  ASSERT_EQ(mg_decode_mission(bytes.data(), bytes.size(), &filled), MG_OK) << mg_last_error();
  mg_mission* mission = nullptr;
  ASSERT_EQ(mg_decode_mission_new(bytes.data(), bytes.size(), &mission), MG_OK) << mg_last_error();
  ASSERT_NE(mission, nullptr);
  EXPECT_EQ(std::memcmp(mission, &filled, sizeof filled), 0);
  mg_free(mission);

  mission = &filled;  // left null on an error
  EXPECT_EQ(mg_decode_mission_new(bytes.data(), 600, &mission), MG_ERR_FORMAT);
  EXPECT_EQ(mission, nullptr);
  EXPECT_STREQ(mg_last_error(), "a mission file is 664 bytes, these are 600");
}

TEST(CDecodeMission, RefusesBytesOfAnyOtherLength) {
  mg_mission mission;
  // One byte more than a mission file, so a decoder that checked only for too few bytes would fail
  // here.
  const std::string bytes(665, '\0');
  EXPECT_EQ(mg_decode_mission(bytes.data(), 665, &mission), MG_ERR_FORMAT);
  EXPECT_STREQ(mg_last_error(), "a mission file is 664 bytes, these are 665");
  // Null with length 0 counts as a wrong length, not a bad argument; null with 664 is
  // MG_ERR_ARGUMENT in NullsAreRefused.
  EXPECT_EQ(mg_decode_mission(nullptr, 0, &mission), MG_ERR_FORMAT);
  EXPECT_STREQ(mg_last_error(), "a mission file is 664 bytes, these are 0");
}

// A null where something is needed is refused, with a message, and changes
// nothing.
TEST(CArguments, NullsAreRefused) {
  CFileSet set(WorldFileSet{{"a", "x"}});
  char* bytes = nullptr;
  size_t size = 0;
  mg_outcome outcome{};
  mg_outcome* handed = nullptr;
  mg_mission mission;
  const char* arguments[] = {"ds", nullptr, "1"};
  const struct {
    const char* what;
    mg_status status;
  } cases[] = {
      {"new memory", mg_files_new_memory(nullptr)},
      {"new directory", mg_files_new_directory(nullptr, nullptr)},
      {"write, no set", mg_files_write(nullptr, "a", "y", 1)},
      {"write, no name", mg_files_write(set.get(), nullptr, "y", 1)},
      {"write, empty name", mg_files_write(set.get(), "", "y", 1)},
      {"write, no bytes", mg_files_write(set.get(), "a", nullptr, 1)},
      {"read, no out", mg_files_read(set.get(), "a", nullptr, &size)},
      {"read, no name", mg_files_read(set.get(), nullptr, &bytes, &size)},
      {"remove, no set", mg_files_remove(nullptr, "a")},
      {"names, no out", mg_files_names(set.get(), nullptr)},
      {"run, no outcome", mg_run(set.get(), 0, nullptr, nullptr)},
      {"run, no argv", mg_run(set.get(), 3, nullptr, &outcome)},
      {"run, null argument", mg_run(set.get(), 3, arguments, &outcome)},
      {"run, no outcome to hand over", mg_run_new(set.get(), 0, nullptr, nullptr)},
      {"run, null argument to hand over", mg_run_new(set.get(), 3, arguments, &handed)},
      {"decode, no out", mg_decode_mission("x", 1, nullptr)},
      {"decode, no bytes", mg_decode_mission(nullptr, 664, &mission)},
      {"decode, no out to hand over", mg_decode_mission_new("x", 1, nullptr)},
  };
  for (const auto& refused : cases) EXPECT_EQ(refused.status, MG_ERR_ARGUMENT) << refused.what;
  EXPECT_STREQ(mg_last_error(), "nowhere to put the result");
  EXPECT_EQ(handed, nullptr);
  EXPECT_EQ(set.contents(), (WorldFileSet{{"a", "x"}}));
  mg_files_free(nullptr);
  mg_free(nullptr);
}

}  // namespace

}  // namespace mg
