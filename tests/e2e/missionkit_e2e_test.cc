// missionkit end to end: each verb run as a program on the sample world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "output/mission_file.h"
#include "support/json_value.h"
#include "support/param_names.h"
#include "support/run_binary.h"
#include "support/world_files.h"
#include "support/xml_check.h"

namespace mg {

namespace {

// Packed record fields are compared as copies (+field): the assertions take
// their arguments by reference, which a packed field may not be aligned for.

const char* const kWorldFiles[] = {"ds.dat", "ds.wld",      "ds.mis", "ds.rng",
                                   "ds.rel", "balance.cmp", "ds.sav"};

// Googletest builds a new fixture object for each test, so each test works in its own temporary
// folder with its own freshly written world. A test may therefore break, replace or delete files
// in dir_ without touching what another test sees.
class SampleWorldTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes googletest skip the test body, so no test goes on to judge a world
  // that was not written.
  void SetUp() override {
    const RunResult made = run_missionkit(dir_.path(), {"sample-world", "."});
    ASSERT_EQ(made.exit_code, 0) << made.console;
  }
  // Over a span of the seeds, to keep the tests quick; each mode fails on
  // a broken world from its first seed.
  RunResult check() {
    // Both ends of the span count, so 0-255 is 256 seeds. CheckSaysWhenNoFreeMissionCanComplete
    // expects the text "256 of 256 seeds" and must change together with this span.
    return run_missionkit(dir_.path(), {"check", ".", "ds", "--seeds", "0-255"});
  }
  // Puts the world name in front, so callers pass just the mode, the seed and, where the mode
  // needs one, the campaign name: {"-3", "300", "c1"} runs as ds -3 300 c1. Callers check the exit
  // code themselves.
  RunResult generate(const std::vector<std::string>& args) {
    std::vector<std::string> full = {"ds"};
    full.insert(full.end(), args.begin(), args.end());
    return run_missiongen(dir_.path(), full);
  }
  // Reads the mission file the last run left. A wrong size is recorded as a failure but does not
  // stop the function, since ASSERT cannot be used in one that returns a value. The copy is
  // therefore bounded by the shorter of the two sizes, and what a short file does not cover stays
  // zero from the initialization.
  MissionFile mission() {
    const std::string bytes = dir_.read("missions.qvr");
    MissionFile file{};
    EXPECT_EQ(bytes.size(), sizeof file);
    std::memcpy(&file, bytes.data(), std::min(bytes.size(), sizeof file));
    return file;
  }

  TempDir dir_;
};

// Little-endian fields of a mission file's bytes, by their offsets in the
// format: the waypoints at 100 (12 bytes each), the target slots at 148 (14)
// and the site records at 190 (158).
struct MissionBytes {
  // The accessors read with at(), so an offset past the end of a short file throws and fails the
  // test instead of reading outside the string.
  std::string bytes;

  // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended over its neighbour.
  // The result is signed: FF FF reads as -1. Callers comparing an unsigned field mask it with
  // 0xFFFF, which turns the -1 of seed 65535 back into 65535.
  int64_t word(size_t at) const {
    return static_cast<int16_t>(static_cast<uint8_t>(bytes.at(at)) |
                                static_cast<uint8_t>(bytes.at(at + 1)) << 8);
  }
  // word() returns signed values, so both halves are masked first; a negative low half would
  // otherwise fill the upper 16 bits with ones. The bytes 00 80 01 00 give a low half of 0x8000
  // and a high half of 1, together 0x18000 or 98304.
  int64_t long_word(size_t at) const {
    return static_cast<int32_t>(static_cast<uint32_t>(word(at) & 0xFFFF) |
                                static_cast<uint32_t>(word(at + 2) & 0xFFFF) << 16);
  }
  int64_t byte(size_t at) const { return static_cast<uint8_t>(bytes.at(at)); }
  // The three tables follow one another without gaps: four waypoints end at 100 + 48 = 148, three
  // slots at 148 + 42 = 190, and three site records at 190 + 474 = 664, the file size the tests
  // assert.
  static size_t waypoint(int k) { return 100 + 12 * static_cast<size_t>(k); }
  static size_t slot(int k) { return 148 + 14 * static_cast<size_t>(k); }
  static size_t site(int k) { return 190 + 158 * static_cast<size_t>(k); }
  // A slot holds its fine x at byte 6 and its fine y at byte 10. A map cell is 4096 fine units
  // wide, so the shift by 12 drops the position inside the cell: a fine x of 50000 lies in cell
  // 12, which starts at 49152.
  int64_t cell_x(int k) const { return long_word(slot(k) + 6) >> 12; }
  int64_t cell_y(int k) const { return long_word(slot(k) + 10) >> 12; }
};

TEST_F(SampleWorldTest, WritesEveryWorldFileAndPassesCheck) {
  for (const char* name : kWorldFiles) EXPECT_TRUE(dir_.exists(name)) << name;
  const RunResult checked = check();
  EXPECT_EQ(checked.exit_code, 0) << checked.console;
  // The verdict line and the absence of FAULT are checked besides the exit code, so a run that
  // ends with 0 but prints a contradictory report still fails.
  EXPECT_NE(checked.console.find("world ds is sound"), std::string::npos) << checked.console;
  EXPECT_EQ(checked.console.find("FAULT"), std::string::npos) << checked.console;
}

TEST_F(SampleWorldTest, IsTheSameForTheSameSeedAndDiffersForAnother) {
  // dir_ and again are both made without --seed, so they also pin that the default seed is a fixed
  // one. For the other seed just the map and the site file are required to differ; nothing is
  // asked of the remaining files.
  TempDir again, other;
  ASSERT_EQ(run_missionkit(again.path(), {"sample-world", "."}).exit_code, 0);
  ASSERT_EQ(run_missionkit(other.path(), {"sample-world", ".", "--seed", "2"}).exit_code, 0);
  for (const char* name : kWorldFiles) EXPECT_EQ(dir_.read(name), again.read(name)) << name;
  EXPECT_NE(dir_.read("ds.wld"), other.read("ds.wld"));
  EXPECT_NE(dir_.read("ds.mis"), other.read("ds.mis"));
}

TEST_F(SampleWorldTest, NeverOverwritesAWorld) {
  // The file is replaced by text that sample-world would not write, so an overwrite shows in the
  // comparison at the end even if the exit code and message were right.
  dir_.write("ds.mis", "hand made");
  const RunResult again = run_missionkit(dir_.path(), {"sample-world", "."});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.console.find("exists: sample-world writes only new files"), std::string::npos)
      << again.console;
  EXPECT_EQ(dir_.read("ds.mis"), "hand made");
}

// Each run writes its mission: its seed and mode, and three targets whose
// site records are those of the world's site file.
TEST_F(SampleWorldTest, RunsFreeAndHistoricalMissions) {
  const std::string sites = dir_.read("ds.mis");
  // 65535 is the largest seed that fits the 16-bit field. It is read back masked, because word()
  // gives it as -1.
  for (const int seed : {1, 2, 3, 77, 65535}) {
    for (const int mode : {-1, -5}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", seed " + std::to_string(seed));
      // The previous mission is removed first, so a run that exits with 0 but writes nothing
      // cannot be judged on the file of the run before it.
      dir_.remove("missions.qvr");
      ASSERT_EQ(generate({std::to_string(mode), std::to_string(seed)}).exit_code, 0);
      const MissionBytes m{dir_.read("missions.qvr")};
      ASSERT_EQ(m.bytes.size(), 664u);
      EXPECT_EQ(m.word(32) & 0xFFFF, seed);
      EXPECT_EQ(m.word(34), mode);
      for (int k = 0; k < 3; ++k) {
        const int64_t site = m.word(MissionBytes::slot(k) + 2);
        // sites[0] is the low byte of the site count, enough because check accepts at most 100
        // sites. The assertion also guards the next step, where the index is used to compute an
        // offset into the site file.
        ASSERT_TRUE(site >= 0 && site < sites[0]) << site;
        // Site records of 158 bytes follow the two-byte count, so site 3 starts at 2 + 474 = 476.
        const size_t record = 2 + 158 * static_cast<size_t>(site);
        // Just the first two bytes, tile code and group, are compared.
        EXPECT_EQ(m.bytes.substr(MissionBytes::site(k), 2), sites.substr(record, 2)) << k;
      }
    }
  }
}

// A broken copy of a file, the fault check must name, the files it breaks and
// the judgements that follow from them and so are left out.
struct Breakage {
  const char* name;
  // A plain function pointer is enough because the lambdas of the table capture nothing; whatever
  // they change they reach through the folder they are given.
  void (*apply)(const TempDir& dir);
  // This is searched for as a part of the console output, so it may be a fragment of the message.
  // A short one such as "dsc1.cmp: " pins the file but not the wording.
  const char* fault;
  std::vector<std::string> files;  // the broken files, one or two
  // The text is compared word for word with the end of the note, so the order of the judgements in
  // it counts too.
  const char* not_judged;          // empty: nothing follows from them
};

// Shared by the entries that break the site file. Rewording a judgement in check means changing it
// here, in kRangeJudgements and in the entries that spell out their own list.
const char* const kSiteJudgements =
    "tile codes no site has, free missions, new campaigns, real mission records without a site, "
    "historical missions, sites and ranges no seed chose";
const char* const kRangeJudgements =
    "free missions, new campaigns, the ranges of real mission records, historical missions, sites "
    "and ranges no seed chose";

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Breakage. With it a failing case is reported by its name instead of by a dump of the struct's
// bytes.
void PrintTo(const Breakage& breakage, std::ostream* out) {
  *out << breakage.name;
}

// Works on its own copy of the bytes, so the caller's string stays as it was. The offset is not
// checked: two bytes must exist there. The value goes in with the byte order of the machine, which
// matches the little-endian files on a little-endian host.
std::string with_word(std::string bytes, size_t offset, int16_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
  return bytes;
}

// Each entry starts from a sound world and should break one thing, so that the expected note
// follows from that alone. The entry on home bases lists two files because a map point count of 3
// is wrong just in relation to the 5 ranges of ds.rng. The balance entry swaps the first three
// bytes for "0\r\n" and so counts on a first line of one digit.
const Breakage kBreakages[] = {
    {"site count beyond the table",
     [](const TempDir& d) { d.write("ds.mis", with_word(d.read("ds.mis"), 0, 120)); },
     "ds.mis: site count 120 is outside 0 to 100",
     {"ds.mis"},
     kSiteJudgements},
    {"sites out of tile code order",
     [](const TempDir& d) {
       std::string bytes = d.read("ds.mis");
       // Exchanges the first and the last site record whole, so the records stay intact and their
       // order alone is wrong. This relies on the last record ending the file and on there being
       // at least two sites; with one, the ranges would overlap.
       std::swap_ranges(bytes.begin() + 2, bytes.begin() + 2 + 158, bytes.end() - 158);
       d.write("ds.mis", bytes);
     },
     "must be sorted by tile code",
     {"ds.mis"},
     kSiteJudgements},
    {"a short world map",
     [](const TempDir& d) { d.write("ds.wld", d.read("ds.wld").substr(0, 1000)); },
     "ds.wld: a world map file is 65536 bytes, this one 1000",
     {"ds.wld"},
     "tile codes no site has, free missions, new campaigns, historical missions, sites and ranges "
     "no seed chose"},
    {"too many ranges",
     [](const TempDir& d) { d.write("ds.rng", with_word(d.read("ds.rng"), 0, 17)); },
     "ds.rng: range count 17 is outside 0 to 16",
     {"ds.rng"},
     kRangeJudgements},
    {"a range file without its masks",
     [](const TempDir& d) { d.write("ds.rng", d.read("ds.rng").substr(0, 100)); },
     "ds.rng: the file ends before its",
     {"ds.rng"},
     kRangeJudgements},
    {"a cut theatre data file",
     [](const TempDir& d) { d.write("ds.dat", d.read("ds.dat").substr(0, 200)); },
     "ds.dat: the file ends before its last word",
     {"ds.dat"},
     "free missions, new campaigns, the ranges of real mission records, historical missions, "
     "sites and ranges no seed chose"},
    {"fewer map points than home bases",
     [](const TempDir& d) { d.write("ds.dat", with_word(d.read("ds.dat"), 0, 3)); },
     "5 ranges need as many home bases",
     {"ds.dat", "ds.rng"},
     kRangeJudgements},
    {"too many real mission groups",
     [](const TempDir& d) { d.write("ds.rel", with_word(d.read("ds.rel"), 0, 21)); },
     "ds.rel: group count 21 is outside 0 to 20",
     {"ds.rel"},
     "historical missions, sites and ranges no seed chose"},
    {"a real mission record in no range",
     [](const TempDir& d) {
       std::string bytes = d.read("ds.rel");
       const int16_t groups = bytes[0];
       // The place of record 0's range word depends on the number of groups, each of which moves
       // it by two bytes: with 3 groups it is byte 12. The group count is read from its low byte,
       // which is enough for the 0 to 20 groups check accepts.
       d.write("ds.rel", with_word(bytes, 6 + 2 * groups, 9));
     },
     "ds.rel: record 0 names range 9, outside 1 to 5",
     {"ds.rel"},
     "historical missions, sites and ranges no seed chose"},
    {"a balance period of 0",
     [](const TempDir& d) { d.write("balance.cmp", "0\r\n" + d.read("balance.cmp").substr(3)); },
     "balance.cmp: line 1 gives the period 0, outside 1 to 32767",
     {"balance.cmp"},
     "new campaigns, sites and ranges no seed chose"},
    {"no saved map for historical runs",
     [](const TempDir& d) { std::remove(d.file("ds.sav").c_str()); },
     "ds.sav: cannot be read",
     {"ds.sav"},
     "real mission records without a site, historical missions, sites and ranges no seed chose"},
    {"a campaign list beyond its capacity",
     [](const TempDir& d) {
       // A sample world comes without a campaign, so one has to be created before its file can be
       // broken. The file name is the world name followed by the campaign name: ds and c1 give
       // dsc1.cmp.
       ASSERT_EQ(run_missiongen(d.path(), {"ds", "-2", "5", "c1"}).exit_code, 0);
       d.write("dsc1.cmp", with_word(d.read("dsc1.cmp"), 144, 200));
     },
     "dsc1.cmp: ",
     {"dsc1.cmp"},
     "campaign missions of dsc1.cmp, objective missions of dsc1.cmp, sites and ranges no seed "
     "chose"},
    {"two broken files: sites and saved map",
     [](const TempDir& d) {
       // What follows from a missing saved map is already contained in what follows from a broken
       // site file, so the joined list is kSiteJudgements unchanged, with nothing named twice.
       d.write("ds.mis", with_word(d.read("ds.mis"), 0, 120));
       d.remove("ds.sav");
     },
     "ds.sav: cannot be read",
     {"ds.mis", "ds.sav"},
     kSiteJudgements},
};

// Takes the world from SampleWorldTest and the entry from WithParamInterface, so every breakage is
// applied to a world of its own.
class CheckTest : public SampleWorldTest, public ::testing::WithParamInterface<Breakage> {};

TEST_P(CheckTest, NamesTheFaultOfABrokenFile) {
  GetParam().apply(dir_);
  const RunResult checked = check();
  EXPECT_EQ(checked.exit_code, 1) << checked.console;
  EXPECT_NE(checked.console.find(GetParam().fault), std::string::npos) << checked.console;
  EXPECT_NE(checked.console.find("world ds is not sound"), std::string::npos);
}

// Returns the matching lines without their newline, in order of appearance. "note a\nok b\nnote c"
// with the tag "note" gives "note a" and "note c".
std::vector<std::string> lines_starting(const std::string& text, const std::string& tag) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    // A last line without a newline makes find return npos; the minimum turns that into the end of
    // the text, so the line is still taken and the loop ends.
    const size_t end = std::min(text.find('\n', at), text.size());
    if (text.compare(at, tag.size(), tag) == 0) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The faults of a broken file are all check says of it and of what follows
// from it: every fault names the file, no mode is judged on it, and the one
// note names what is left out; the other notes are those of the sound world,
// of the modes still run.
TEST_P(CheckTest, LeavesOutWhatFollowsFromTheBreak) {
  const Breakage& breakage = GetParam();
  // These notes have to be collected before the breakage is applied, as they are the baseline that
  // is subtracted from the broken world's notes below.
  const std::vector<std::string> sound_notes = lines_starting(check().console, "note");
  breakage.apply(dir_);
  const RunResult checked = check();
  const std::vector<std::string> faults = lines_starting(checked.console, "FAULT");
  ASSERT_FALSE(faults.empty()) << checked.console;
  for (const std::string& fault : faults) {
    // The file name starts at position 7, after the tag and its padding, and runs up to the first
    // colon. In "FAULT  ds.mis: site count" the colon is at 13, so 6 characters are taken:
    // "ds.mis".
    const std::string file = fault.substr(7, fault.find(':') - 7);
    EXPECT_NE(std::find(breakage.files.begin(), breakage.files.end(), file), breakage.files.end())
        << fault;
  }
  EXPECT_EQ(lines_starting(checked.console, "MODE"), std::vector<std::string>{}) << checked.console;
  std::vector<std::string> notes;
  // With an empty not_judged the expected list stays empty, so a note that the sound world does
  // not print would then fail the test.
  if (*breakage.not_judged != '\0') {
    const std::vector<std::string>& files = breakage.files;
    // One file gives "ds.mis is broken", two give "ds.mis and ds.sav are broken". The names appear
    // in the order of the entry's files, which must therefore be the order check prints them in.
    notes.push_back(
        "note   not judged, as " +
        (files.size() == 1 ? files[0] + " is" : files[0] + " and " + files[1] + " are") +
        " broken: " + breakage.not_judged);
  }
  std::vector<std::string> new_notes = lines_starting(checked.console, "note");
  // The subtraction goes one way: a note of the sound world may be missing here, since modes that
  // are not run print none, but a note that is new must be the expected one.
  std::erase_if(new_notes, [&](const std::string& note) {
    return std::find(sound_notes.begin(), sound_notes.end(), note) != sound_notes.end();
  });
  EXPECT_EQ(new_notes, notes) << checked.console;
  // The newline closes the match. Without it " fault" would also be found in " faults", and a
  // wrong plural would pass.
  EXPECT_NE(checked.console.find("world ds is not sound: " + std::to_string(faults.size()) +
                                 (faults.size() == 1 ? " fault\n" : " faults\n")),
            std::string::npos)
      << checked.console;
}

// The names in the table are free text with spaces and punctuation, while googletest accepts just
// letters, digits and underscores in a test name, hence param_name. The resulting names must also
// be distinct, or googletest refuses the suite.
INSTANTIATE_TEST_SUITE_P(EachFile, CheckTest, ::testing::ValuesIn(kBreakages),
                         [](const auto& tested) { return param_name(tested.param.name); });

TEST_F(SampleWorldTest, HoldsACampaignOfTwentyMissionsAndItsObjectiveMission) {
  ASSERT_EQ(generate({"-2", "11", "c1"}).exit_code, 0);
  // The runs must follow one another, since each takes up the campaign state the run before it
  // left. The expected mission number is the loop count, and the seeds run from 101 to 120.
  for (int mission = 1; mission <= 20; ++mission) {
    const RunResult run = generate({"-3", std::to_string(100 + mission), "c1"});
    ASSERT_EQ(run.exit_code, 0) << "mission " << mission << ": " << run.console;
    // The loop variable hides the member function of the same name, so the call needs this->.
    EXPECT_EQ(+this->mission().mission_number, mission);
  }
  ASSERT_EQ(generate({"-4", "7", "c1"}).exit_code, 0);
  // The objective mission does not count as a further one: the number stays at 20, that of the
  // last campaign mission.
  EXPECT_EQ(+mission().mission_number, 20);
  const RunResult checked = check();
  EXPECT_EQ(checked.exit_code, 0) << checked.console;
  // check is given just the world name, so this line shows that it found the campaign file in the
  // folder by itself.
  EXPECT_NE(checked.console.find("ok     dsc1.cmp"), std::string::npos) << checked.console;
}

// The same run from the same campaign state, once without and once with a
// loss recorded for the target the first run struck.
TEST_F(SampleWorldTest, AddLossMakesTheNextCampaignRunStrikeThatTarget) {
  ASSERT_EQ(generate({"-2", "11", "c1"}).exit_code, 0);
  // A campaign run changes the campaign file, so its state is kept here before the first run and
  // put back before the second.
  const std::string campaign = dir_.read("dsc1.cmp");
  ASSERT_EQ(generate({"-3", "300", "c1"}).exit_code, 0);
  const MissionFile before = mission();
  const int x = before.target_slots[0].fine_x >> 12, y = before.target_slots[0].fine_y >> 12;
  const int16_t site = before.target_slots[0].site_index;
  // The loss is recorded for the first element of the primary target's site. It is passed as the
  // element_id the mission file holds; add-loss does the conversion to the number it stores.
  const int element = before.sites[0].elements[0].element_id;
  const RunResult added = run_missionkit(dir_.path(), {"add-loss", "dsc1.exp", std::to_string(x),
                                                       std::to_string(y), std::to_string(element)});
  ASSERT_EQ(added.exit_code, 0) << added.console;

  // With the old state restored and seed 300 used again, the loss file is the one input that
  // differs between the two runs, so a changed target can be put down to it.
  dir_.write("dsc1.cmp", campaign);
  ASSERT_EQ(generate({"-3", "300", "c1"}).exit_code, 0);
  const MissionFile after = mission();
  for (int k = 0; k < 3; ++k) {
    const TargetSlot slot = after.target_slots[k];
    // Site and cell must both match to count as the lost target. The same kind of site on another
    // cell, or another site, may be struck.
    EXPECT_FALSE(slot.site_index == site && (slot.fine_x >> 12) == x && (slot.fine_y >> 12) == y)
        << "slot " << k << " is the lost target";
  }
}

TEST_F(SampleWorldTest, CheckSaysWhenNoFreeMissionCanComplete) {
  // Every site of group 1: then no range holds two further sites of another
  // group, but all of group 1 does; give each site its own group instead.
  std::string bytes = dir_.read("ds.mis");
  const int count = bytes[0];
  // Groups run through 1 to 6 and start again: sites 0 to 5 get 1 to 6, site 6 gets 1.
  for (int i = 0; i < count; ++i) bytes[2 + 158 * i + 1] = static_cast<char>(1 + i % 6);
  // The codes rise by one from 32, so the records stay sorted by tile code, as check demands, and
  // no two sites share a code. Otherwise a fault would be reported and the modes would not be run
  // at all.
  for (int i = 0; i < count; ++i) bytes[2 + 158 * i] = static_cast<char>(32 + i);
  dir_.write("ds.mis", bytes);
  // Cell (10, 10) gets code 32, that of site 0, so a site does stand on the map. The expected
  // message depends on this cell lying outside every range of the sample world.
  dir_.write("ds.wld", MapFile().set(10, 10, 32).bytes());
  const RunResult checked = check();
  EXPECT_EQ(checked.exit_code, 1);
  EXPECT_NE(checked.console.find("MODE   free mission: 256 of 256 seeds end in \"Bad World "
                                 "Specified --> ds: no free mission can complete: no site stands "
                                 "in a range"),
            std::string::npos)
      << checked.console;
  EXPECT_NE(checked.console.find("note   free mission: before its first draw the generator "
                                 "finds: no site stands in a range"),
            std::string::npos)
      << checked.console;
}

TEST_F(SampleWorldTest, ShowJsonOfAMissionFileAgreesWithItsBytes) {
  ASSERT_EQ(generate({"-1", "4242"}).exit_code, 0);
  const RunResult shown = run_missionkit(dir_.path(), {"show", "--json", "missions.qvr"});
  ASSERT_EQ(shown.exit_code, 0) << shown.console;
  const std::optional<JsonValue> json = parse_json(shown.console);
  ASSERT_TRUE(json) << shown.console;
  // The expected values come from the offsets written in MissionBytes and not from MissionFile, so
  // this side of the comparison does not depend on the layout of that struct.
  const MissionBytes m{dir_.read("missions.qvr")};
  ASSERT_EQ(m.bytes.size(), 664u);
  ASSERT_EQ((*json)["files"].items.size(), 1u);
  const JsonValue& j = (*json)["files"][0];
  EXPECT_EQ(j["kind"].text, "mission file");
  EXPECT_EQ(j["seed"].number, m.word(32) & 0xFFFF);
  // Comparing with the file shows that decoder and bytes agree; comparing with the seed on the
  // command line shows that the value agreed on is the right one. The mode is checked twice for
  // the same reason.
  EXPECT_EQ(j["seed"].number, 4242);
  EXPECT_EQ(j["mode"].number, m.word(34));
  EXPECT_EQ(j["mode"].number, -1);
  EXPECT_EQ(j["mission_number"].number, m.word(36));
  EXPECT_EQ(j["mission_count"].number, m.word(80));
  EXPECT_EQ(j["world_name_2"].text, m.bytes.substr(0, 2));
  EXPECT_EQ(j["world_name_3"].text, m.bytes.substr(6, 3));
  EXPECT_EQ(j["group_row"].text.size(), 8u);
  for (int k = 0; k < 4; ++k) {
    const size_t w = MissionBytes::waypoint(k);
    EXPECT_EQ(j["waypoints"][k]["x"].number, m.word(w)) << k;
    EXPECT_EQ(j["waypoints"][k]["y"].number, m.word(w + 2)) << k;
    EXPECT_EQ(j["waypoints"][k]["fine_x"].number, m.long_word(w + 4)) << k;
    EXPECT_EQ(j["waypoints"][k]["fine_y"].number, m.long_word(w + 8)) << k;
  }
  for (int k = 0; k < 3; ++k) {
    const size_t slot = MissionBytes::slot(k), site = MissionBytes::site(k);
    const JsonValue& js = j["target_slots"][k];
    EXPECT_EQ(js["tag"].number, m.word(slot));
    EXPECT_EQ(js["site_index"].number, m.word(slot + 2));
    EXPECT_EQ(js["base_index"].number, m.word(slot + 4));
    EXPECT_EQ(js["fine_x"].number, m.long_word(slot + 6));
    EXPECT_EQ(js["cell_x"].number, m.cell_x(k));
    EXPECT_EQ(js["cell_y"].number, m.cell_y(k));
    const JsonValue& jsite = j["sites"][k];
    EXPECT_EQ(jsite["stmp"].number, m.byte(site));
    EXPECT_EQ(jsite["group"].number, m.byte(site + 1));
    EXPECT_EQ(jsite["kind_bits"].number, m.word(site + 2) & 0xFFFF);
    // Offsets are relative to the site record, so the cell of the second site is read at 190 + 158
    // + 90 = 438. Fields masked with 0xFFFF are shown as unsigned numbers, while offset_x and the
    // element id keep their sign.
    EXPECT_EQ(jsite["cell"].number, m.word(site + 90) & 0xFFFF);
    EXPECT_EQ(jsite["mark_bits"].number, m.word(site + 92) & 0xFFFF);
    EXPECT_EQ(jsite["offset_x"].number, m.word(site + 86));
    EXPECT_EQ(jsite["elements"][0]["element_id"].number, m.word(site + 4));
  }
  // The key is left out when nothing is wrong, so its absence is what a sound file looks like.
  EXPECT_EQ(j.members.count("problems"), 0u);
}

TEST_F(SampleWorldTest, ShowDecodesEveryFileOfTheWorld) {
  // The run has to come first: neither missions.qvr nor ds.all belongs to the files of a new
  // world.
  ASSERT_EQ(generate({"-1", "5"}).exit_code, 0);
  std::vector<std::string> args = {"show", "--json", "missions.qvr", "ds.all"};
  args.insert(args.end(), std::begin(kWorldFiles), std::end(kWorldFiles));
  const RunResult shown = run_missionkit(dir_.path(), args);
  ASSERT_EQ(shown.exit_code, 0) << shown.console;
  const std::optional<JsonValue> json = parse_json(shown.console);
  ASSERT_TRUE(json);
  const std::vector<JsonValue>& files = (*json)["files"].items;
  // The first two arguments are the verb and its option, the rest are files: two from the run and
  // seven of the world, nine in all. The loop below uses the same shift by two to pair each result
  // with its argument.
  ASSERT_EQ(files.size(), args.size() - 2);
  for (size_t k = 0; k < files.size(); ++k) {
    EXPECT_EQ(files[k]["file"].text, args[k + 2]);
    EXPECT_EQ(files[k].members.count("problems"), 0u) << files[k]["file"].text;
  }
  // The second file named is ds.all. Its targets and seed must be those of the run just made,
  // which ties the log to the mission file.
  const JsonValue& log = files[1];
  EXPECT_EQ(log["targets"][0]["site_index"].number, +mission().target_slots[0].site_index);
  EXPECT_EQ(log["seed"].number, 5);
}

// Every entry of a fresh campaign names a site; with the world's site file
// beside the campaign file, wherever it is shown from, the entry carries the
// tile code and group of its site, in JSON and in text.
TEST_F(SampleWorldTest, ShowGivesCampaignEntriesTheTileCodeAndGroupOfTheirSite) {
  ASSERT_EQ(generate({"-2", "5", "c1"}).exit_code, 0);
  const std::string sites = dir_.read("ds.mis");
  dir_.make_directory("sub");
  // The three ways to name the file are from its own folder, relative from another folder, and by
  // absolute path. In the last two the working folder holds no ds.mis, so the site file has to be
  // looked for beside the campaign file.
  const struct {
    std::string cwd, path;
  } kShown[] = {{dir_.path(), "dsc1.cmp"},
                {dir_.file("sub"), "../dsc1.cmp"},
                {dir_.file("sub"), std::filesystem::absolute(dir_.file("dsc1.cmp")).string()}};
  for (const auto& shown : kShown) {
    const RunResult json_run = run_missionkit(shown.cwd, {"show", "--json", shown.path});
    const RunResult text_run = run_missionkit(shown.cwd, {"show", shown.path});
    ASSERT_EQ(json_run.exit_code, 0) << json_run.console;
    ASSERT_EQ(text_run.exit_code, 0) << text_run.console;
    const std::optional<JsonValue> document = parse_json(json_run.console);
    ASSERT_TRUE(document) << json_run.console;
    const JsonValue& json = (*document)["files"][0];
    std::vector<const JsonValue*> entries = {&json["objective"]};
    for (const JsonValue& list : json["lists"].items) {
      for (const JsonValue& entry : list["entries"].items) entries.push_back(&entry);
    }
    // Without this the loop would pass on the objective alone if the lists came out empty.
    ASSERT_GT(entries.size(), 1u);
    for (const JsonValue* entry : entries) {
      const int64_t site = (*entry)["site_index"].number;
      // The record of the site must lie wholly inside the site file before its bytes are read;
      // site 0 needs 2 + 158 = 160 bytes.
      ASSERT_TRUE(site >= 0 && 2 + 158 * (site + 1) <= static_cast<int64_t>(sites.size()));
      // Through unsigned char, since a tile code of 128 or more would turn negative where char is
      // signed and would not match the JSON number.
      const int stmp = static_cast<unsigned char>(sites[2 + 158 * site]);
      const int group = static_cast<unsigned char>(sites[2 + 158 * site + 1]);
      EXPECT_EQ((*entry)["stmp"].number, stmp) << shown.path << ", site " << site;
      EXPECT_EQ((*entry)["group"].number, group) << shown.path << ", site " << site;
      // The closing newline matters: without it group 1 would also be found in a line that ends in
      // group 12.
      const std::string line = "site " + std::to_string(site) + " at (" +
                               std::to_string((*entry)["cell_x"].number) + ", " +
                               std::to_string((*entry)["cell_y"].number) + "): tile code " +
                               std::to_string(stmp) + ", group " + std::to_string(group) + "\n";
      EXPECT_NE(text_run.console.find(line), std::string::npos) << shown.path << ": " << line;
    }
  }
  // Without the site file the entries name their sites and nothing more.
  dir_.write("sub/dsc1.cmp", dir_.read("dsc1.cmp"));
  // The folder sub now holds a copy of the campaign file but no ds.mis. The missing site file is
  // not an error: the exit code stays 0 and just the tile code and group are left out.
  const RunResult bare = run_missionkit(dir_.file("sub"), {"show", "--json", "dsc1.cmp"});
  ASSERT_EQ(bare.exit_code, 0) << bare.console;
  const std::optional<JsonValue> json = parse_json(bare.console);
  ASSERT_TRUE(json) << bare.console;
  EXPECT_EQ((*json)["files"][0]["objective"].members.count("stmp"), 0u);
  EXPECT_EQ(run_missionkit(dir_.file("sub"), {"show", "dsc1.cmp"}).console.find("tile code"),
            std::string::npos);
}

// An entry_total one above what creation wrote (the sum of the list counts)
// is a problem to show and, since no run reads it back, a note to check.
TEST_F(SampleWorldTest, AnEntryTotalOffTheSumIsShownAndNotedHarmless) {
  ASSERT_EQ(generate({"-2", "5", "c1"}).exit_code, 0);
  const std::string campaign = dir_.read("dsc1.cmp");
  int16_t sum = 0;
  // entry_total is the word at byte 80. It is copied out with memcpy, which needs no alignment.
  std::memcpy(&sum, campaign.data() + 80, sizeof sum);
  dir_.write("dsc1.cmp", with_word(campaign, 80, static_cast<int16_t>(sum + 1)));
  // The same wording is expected in three places: the JSON problem list, the problems line of the
  // text output and the note of check. For a stored sum of 40 it would say that 41 is not the sum,
  // 40.
  const std::string problem = "dsc1.cmp: entry_total " + std::to_string(sum + 1) +
                              " is not the sum of the list counts, " + std::to_string(sum);

  const RunResult json_run = run_missionkit(dir_.path(), {"show", "--json", "dsc1.cmp"});
  ASSERT_EQ(json_run.exit_code, 0) << json_run.console;
  const std::optional<JsonValue> json = parse_json(json_run.console);
  ASSERT_TRUE(json) << json_run.console;
  const JsonValue& problems = (*json)["files"][0]["problems"];
  ASSERT_EQ(problems.items.size(), 1u) << json_run.console;
  EXPECT_EQ(problems.items[0].text, problem);
  const RunResult text_run = run_missionkit(dir_.path(), {"show", "dsc1.cmp"});
  EXPECT_NE(text_run.console.find("\nproblems: [\"" + problem + "\"]\n"), std::string::npos)
      << text_run.console;

  const RunResult checked = check();
  EXPECT_EQ(checked.exit_code, 0) << checked.console;
  // The second element is made a std::string explicitly because all elements of a braced list in a
  // range-for must have one type, and the first is a std::string already.
  for (const std::string& line :
       {"note   " + problem + ": the generator never reads entry_total back\n",
        std::string("ok     dsc1.cmp\n")}) {
    EXPECT_NE(checked.console.find(line), std::string::npos) << line << checked.console;
  }
}

TEST_F(SampleWorldTest, ShowRefusesAFileItDoesNotKnow) {
  dir_.write("notes.txt", "hello");
  const RunResult shown = run_missionkit(dir_.path(), {"show", "notes.txt"});
  EXPECT_EQ(shown.exit_code, 1);
  EXPECT_NE(shown.console.find("notes.txt: not a file of the generator"), std::string::npos);
}

TEST_F(SampleWorldTest, RenderMarksTheMissionTargetsInWellFormedSvg) {
  ASSERT_EQ(generate({"-1", "99"}).exit_code, 0);
  const RunResult drawn = run_missionkit(dir_.path(), {"render", ".", "ds", "-o", "m.svg"});
  ASSERT_EQ(drawn.exit_code, 0) << drawn.console;
  std::vector<XmlElement> elements;
  std::string problem;
  ASSERT_TRUE(read_xml_elements(dir_.read("m.svg"), elements, problem)) << problem;
  ASSERT_FALSE(elements.empty());
  EXPECT_EQ(elements[0].name, "svg");
  const MissionBytes m{dir_.read("missions.qvr")};
  const std::string svg = dir_.read("m.svg");
  const char* const ids[3] = {"target-primary", "target-secondary", "target-tertiary"};
  for (int k = 0; k < 3; ++k) {
    // The pointer refers into elements, which is not changed after the reading, so it stays valid
    // through the checks below. It is asserted not null before use.
    const XmlElement* marker = nullptr;
    for (const XmlElement& e : elements) {
      if (e.attributes.count("id") && e.attributes.at("id") == ids[k]) marker = &e;
    }
    ASSERT_NE(marker, nullptr) << ids[k];
    const std::string x = std::to_string(m.cell_x(k)), y = std::to_string(m.cell_y(k));
    EXPECT_EQ(marker->attributes.at("data-site"),
              std::to_string(m.word(MissionBytes::slot(k) + 2)));
    EXPECT_EQ(marker->attributes.at("data-cell-x"), x);
    EXPECT_EQ(marker->attributes.at("data-cell-y"), y);
    // The legend names the same cell, column first.
    const std::string cell = ">    cell (" + x + ", " + y + "), stmp " +
                             std::to_string(m.byte(MissionBytes::site(k))) + "</text>";
    EXPECT_NE(svg.find(cell), std::string::npos) << cell;
  }
  // The legend names the home base the mission file gives, one of the
  // world's last five map points.
  const int64_t base = m.word(MissionBytes::slot(0) + 4);
  // 13 map points less 5 ranges give 8 as the first home base and 12 as the last.
  EXPECT_TRUE(base >= 8 && base <= 12) << base;
  EXPECT_NE(svg.find(">home base: map point " + std::to_string(base) + "</text>"),
            std::string::npos);
  // Each range's home base is the map point that many from the end: the
  // sample world's 13 map points and 5 ranges give range r map point 8 + r.
  for (int r = 0; r < 5; ++r) {
    const size_t line = svg.find(">range " + std::to_string(r) + ": rows ");
    ASSERT_NE(line, std::string::npos) << r;
    const std::string text = svg.substr(line, svg.find("</text>", line) - line);
    // Only the part from the last comma on is compared, so commas earlier in the line do no harm.
    // Range 2 must end in ", base map point 10".
    EXPECT_EQ(text.substr(text.rfind(',')), ", base map point " + std::to_string(8 + r)) << text;
  }
  int range_outlines = 0;
  for (const XmlElement& e : elements) {
    // rfind with position 0 looks at the start of the string alone, so this asks whether the id
    // begins with "range-".
    if (e.attributes.count("id") && e.attributes.at("id").rfind("range-", 0) == 0) ++range_outlines;
  }
  EXPECT_EQ(range_outlines, 5);
}

// A mission file that is there but cannot be read is told of, and the map
// drawn without it.
TEST_F(SampleWorldTest, RenderTellsOfAMissionFileItCannotRead) {
  // A folder under the name of the mission file exists but cannot be read as a file, and this
  // holds whatever rights the user running the tests has, which removing read permission would not
  // ensure.
  dir_.make_directory("missions.qvr");
  RunOptions options;
  options.binary = MISSIONKIT_BINARY;
  // Keeps standard error apart from the console text, so the warning can be compared as a whole
  // and nothing else may be printed there.
  options.capture_errors = true;
  const WatchedRunResult drawn = run_program_watched(dir_.path(), {"render", ".", "ds"}, options);
  ASSERT_EQ(drawn.exit_code, 0) << drawn.console;
  EXPECT_EQ(
      drawn.errors,
      "missionkit: render: missions.qvr: cannot be read: Is a directory (drawn without it)\n");
  // No -o was given, so the picture goes to the world name with .svg.
  EXPECT_EQ(dir_.read("ds.svg").find("target-primary"), std::string::npos);
}

TEST_F(SampleWorldTest, RenderWithoutAMissionDrawsTheMapAlone) {
  const RunResult drawn = run_missionkit(dir_.path(), {"render", ".", "ds"});
  ASSERT_EQ(drawn.exit_code, 0) << drawn.console;
  const std::string svg = dir_.read("ds.svg");
  std::vector<XmlElement> elements;
  std::string problem;
  EXPECT_TRUE(read_xml_elements(svg, elements, problem)) << problem;
  EXPECT_EQ(svg.find("target-primary"), std::string::npos);
}

TEST_F(SampleWorldTest, RenderCreatesTheFoldersOfItsOutput) {
  ASSERT_EQ(generate({"-1", "99"}).exit_code, 0);
  // One new folder, two nested ones, and none: the last shows that an output without a folder part
  // works too. On success the console holds the path as given and nothing more.
  for (const char* output : {"out/pic.svg", "deep/er/pic.svg", "pic.svg"}) {
    const RunResult drawn = run_missionkit(dir_.path(), {"render", ".", "ds", "-o", output});
    EXPECT_EQ(drawn.exit_code, 0) << output << ": " << drawn.console;
    EXPECT_EQ(drawn.console, std::string(output) + "\n");
    EXPECT_EQ(dir_.read(output).rfind("<?xml", 0), 0u) << output;
  }
  // A file where a folder must be is reported, and nothing is drawn.
  dir_.write("taken", "");
  // taken is an ordinary file, so a folder of that name cannot be made under the path. The error
  // must name the picture asked for and the system's reason.
  const RunResult blocked = run_missionkit(dir_.path(), {"render", ".", "ds", "-o", "taken/p.svg"});
  EXPECT_EQ(blocked.exit_code, 1);
  EXPECT_EQ(blocked.console,
            "missionkit: taken/p.svg: cannot create the directory for the picture: Not a "
            "directory\n");
}

// The text of every <text class="label ..."> of a picture, runs joined.
std::vector<std::string> label_texts(const std::string& svg) {
  std::vector<std::string> texts;
  for (size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
    const size_t open_end = svg.find('>', at);
    // The search is limited to the opening tag, so a class further on does not count. The closing
    // quote is left out of the pattern on purpose of matching classes that begin with label and go
    // on with more words.
    if (svg.substr(at, open_end - at).find(" class=\"label") == std::string::npos) continue;
    std::string text;
    // Drops the markup inside a label and keeps the text: "primary</tspan><tspan> and secondary"
    // becomes "primary and secondary". Spaces are kept as they are, so a space lost between two
    // runs shows up in the result.
    bool in_tag = false;
    for (size_t i = open_end + 1; i < svg.find("</text>", at); ++i) {
      if (svg[i] == '<' || svg[i] == '>') {
        in_tag = svg[i] == '<';
      } else if (!in_tag) {
        text += svg[i];
      }
    }
    texts.push_back(text);
  }
  return texts;
}

TEST_F(SampleWorldTest, RenderNamesTargetsOnOneCellInOneLabel) {
  ASSERT_EQ(generate({"-1", "99"}).exit_code, 0);
  MissionFile m = mission();
  // The first case leaves the mission as it was generated, so it counts on seed 99 placing its
  // three targets on three different cells.
  const struct {
    const char* name;
    int same_as_primary;  // the targets moved onto the primary's cell
    std::vector<std::string> labels;
  } kCases[] = {
      {"three cells", 0, {"primary", "secondary", "tertiary"}},
      {"secondary on the primary's cell", 1, {"primary and secondary", "tertiary"}},
      {"all on one cell", 2, {"primary, secondary and tertiary"}},
  };
  for (const auto& c : kCases) {
    MissionFile moved = m;
    for (int k = 1; k <= c.same_as_primary; ++k) {
      // The moved targets lie 100 and 200 fine units from the primary, so their positions differ
      // while the cell is meant to stay the same. This shows that labels are joined by cell and
      // not by equal coordinates. It needs a primary at least that far from the right edge of its
      // cell.
      moved.target_slots[k].fine_x = m.target_slots[0].fine_x + 100 * k;
      moved.target_slots[k].fine_y = m.target_slots[0].fine_y;
    }
    dir_.write("missions.qvr", bytes_of(moved));
    ASSERT_EQ(run_missionkit(dir_.path(), {"render", ".", "ds", "-o", "m.svg"}).exit_code, 0);
    std::vector<std::string> targets;
    for (const std::string& text : label_texts(dir_.read("m.svg"))) {
      // "ary" occurs in primary, secondary and tertiary and serves to set the target labels apart
      // from the others on the map.
      if (text.find("ary") != std::string::npos) targets.push_back(text);
    }
    EXPECT_EQ(targets, c.labels) << c.name;
  }
}

TEST_F(SampleWorldTest, RenderLabelsTakeoffAndLandingWithItsSpaces) {
  ASSERT_EQ(generate({"-1", "99"}).exit_code, 0);
  ASSERT_EQ(run_missionkit(dir_.path(), {"render", ".", "ds"}).exit_code, 0);
  const std::vector<std::string> texts = label_texts(dir_.read("ds.svg"));
  // The match is exact, so a label whose words ran together, or a second label of the same text,
  // would fail.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "takeoff and landing"), 1);
}

// Options in every form getopt_long reads, and counts of one in the singular.
// A campaign named on the command line must exist where a run would go on
// with it; a new campaign or a mode that takes no campaign needs none.
TEST_F(SampleWorldTest, RenderAndExplainRefuseACampaignThatDoesNotExist) {
  ASSERT_EQ(generate({"-2", "5", "c1"}).exit_code, 0);
  const std::string refused =
      "missionkit: dsnocamp.cmp: campaign nocamp does not exist: No such file or directory\n";
  const struct {
    std::vector<std::string> args;
    bool refuses;
  } kCases[] = {
      {{"render", ".", "ds", "--campaign", "nocamp"}, true},
      {{"explain", ".", "ds", "-3", "4", "nocamp"}, true},
      {{"explain", ".", "ds", "-4", "4", "nocamp"}, true},
      {{"explain", ".", "ds", "7", "4", "nocamp"}, true},
      {{"render", ".", "ds", "--campaign", "c1"}, false},
      {{"explain", ".", "ds", "-3", "4", "c1"}, false},
      {{"explain", ".", "ds", "-2", "4", "nocamp"}, false},
      {{"explain", ".", "ds", "-1", "4", "nocamp"}, false},
  };
  for (const auto& test : kCases) {
    // An earlier case may have drawn ds.svg, so it is removed first; otherwise the check that a
    // refused run draws nothing would see the old picture.
    std::filesystem::remove(dir_.file("ds.svg"));
    const RunResult run = run_missionkit(dir_.path(), test.args);
    if (test.refuses) {
      EXPECT_EQ(run.exit_code, 1) << test.args[0] << " " << test.args[3];
      // The whole console is compared, so a refusal must come before any other output.
      EXPECT_EQ(run.console, refused);
      EXPECT_FALSE(dir_.exists("ds.svg"));
    } else {
      EXPECT_EQ(run.exit_code, 0) << run.console;
    }
  }
}

TEST_F(SampleWorldTest, OptionsJoinedOrApartGiveTheSameRun) {
  const RunResult apart = run_missionkit(dir_.path(), {"check", ".", "ds", "--seeds", "7"});
  // The options stand before the folder and world here, and "--" ends them. The two consoles must
  // be equal in full, not just in their verdict.
  const RunResult joined = run_missionkit(dir_.path(), {"check", "--seeds=7", "--", ".", "ds"});
  EXPECT_EQ(apart.exit_code, 0) << apart.console;
  EXPECT_EQ(joined.console, apart.console);
  // The newline after "seed" makes a plural fail.
  EXPECT_NE(apart.console.find("mode   free mission: completes on 1 of 1 seed\n"),
            std::string::npos)
      << apart.console;
}

// Every JSON document missionkit prints carries its version, and names the
// folder it worked on by the same key.
TEST_F(SampleWorldTest, EveryJsonOutputCarriesTheVersionAndTheSameKeys) {
  // show needs a mission file to decode; the other two verbs in the table work from the world
  // itself.
  ASSERT_EQ(generate({"-1", "5"}).exit_code, 0);
  const struct {
    std::vector<std::string> args;
    bool names_folder;
  } kOutputs[] = {
      {{"show", "--json", "missions.qvr"}, false},
      {{"explain", ".", "ds", "-1", "5", "--json"}, true},
      {{"survey", ".", "ds", "--mode", "-1", "--seeds", "0-9", "--json"}, true},
  };
  for (const auto& output : kOutputs) {
    const RunResult run = run_missionkit(dir_.path(), output.args);
    ASSERT_EQ(run.exit_code, 0) << output.args[0] << ": " << run.console;
    const std::optional<JsonValue> json = parse_json(run.console);
    ASSERT_TRUE(json.has_value()) << output.args[0] << ": " << run.console;
    EXPECT_EQ((*json)["version"].text, MISSIONGEN_VERSION) << output.args[0];
    // The expected count is 1 or 0, so the key must also be absent where no folder was named.
    EXPECT_EQ(json->members.count("directory"), output.names_folder ? 1u : 0u) << output.args[0];
    EXPECT_EQ(json->members.count("dir"), 0u) << output.args[0];
  }
  // A site's tile code is its stmp, in the survey as in the decoded site file.
  const std::optional<JsonValue> survey = parse_json(
      run_missionkit(dir_.path(), {"survey", ".", "ds", "--mode=-1", "--seeds=0-9", "--json"})
          .console);
  ASSERT_TRUE(survey.has_value());
  EXPECT_EQ(survey->members.at("sites")[0].members.count("stmp"), 1u);
  EXPECT_EQ(survey->members.at("sites")[0].members.count("code"), 0u);
}

// show --json has one shape for any number of files: the version, then the
// list of the files shown, in the order named; a file that cannot be shown
// is left out of it and told on standard error.
TEST_F(SampleWorldTest, ShowJsonIsOneShapeForAnyNumberOfFiles) {
  ASSERT_EQ(generate({"-1", "5"}).exit_code, 0);
  const struct {
    std::vector<std::string> files;
    std::vector<std::string> shown;
    int exit_code;
  } kCases[] = {
      {{"missions.qvr"}, {"missions.qvr"}, 0},
      {{"missions.qvr", "ds.mis"}, {"missions.qvr", "ds.mis"}, 0},
      {{"nosuch.qvr", "ds.rng"}, {"ds.rng"}, 1},
      {{"nosuch.qvr"}, {}, 1},
  };
  for (const auto& test : kCases) {
    std::vector<std::string> args = {"show", "--json"};
    args.insert(args.end(), test.files.begin(), test.files.end());
    // Standard error is captured apart, so a message about a missing file does not get mixed into
    // the JSON that is parsed from the console.
    RunOptions options;
    options.binary = MISSIONKIT_BINARY;
    options.capture_errors = true;
    const WatchedRunResult run = run_program_watched(dir_.path(), args, options);
    EXPECT_EQ(run.exit_code, test.exit_code) << run.errors;
    const std::optional<JsonValue> json = parse_json(run.console);
    ASSERT_TRUE(json.has_value()) << run.console;
    // Two members, version and files, are required even when nothing could be shown: the list is
    // then empty and the exit code 1, but the document is still complete.
    ASSERT_EQ(json->members.size(), 2u) << run.console;
    // The order of the two members is checked on the raw text, as the member count says nothing
    // about it.
    EXPECT_TRUE(run.console.starts_with("{\n  \"version\": ")) << run.console;
    EXPECT_EQ((*json)["version"].text, MISSIONGEN_VERSION);
    const std::vector<JsonValue>& files = (*json)["files"].items;
    ASSERT_EQ(files.size(), test.shown.size()) << run.console;
    for (size_t k = 0; k < files.size(); ++k) {
      EXPECT_EQ(files[k]["file"].text, test.shown[k]);
      EXPECT_EQ(files[k].members.count("version"), 0u);
    }
  }
}

TEST_F(SampleWorldTest, RenderNamesTheFolderInTheLegend) {
  dir_.make_directory("w");
  ASSERT_EQ(run_missionkit(dir_.file("w"), {"sample-world", "."}).exit_code, 0);
  // canonical resolves links and relative parts, so the legend is expected to give the real path
  // of the folder however it was named.
  const std::string folder = std::filesystem::canonical(dir_.file("w")).string();
  // An empty folder argument is taken as the current folder, like "." and "./".
  for (const char* given : {".", "./", ""}) {
    ASSERT_EQ(run_missionkit(dir_.file("w"), {"render", given, "ds", "-o", "p.svg"}).exit_code, 0);
    EXPECT_NE(dir_.read("w/p.svg").find(">folder " + folder + "</text>"), std::string::npos)
        << "given as \"" << given << "\"";
  }
  ASSERT_EQ(run_missionkit(dir_.path(), {"render", "w", "ds", "-o", "p.svg"}).exit_code, 0);
  EXPECT_NE(dir_.read("p.svg").find(">folder " + folder + "</text>"), std::string::npos);
}

TEST(AddLossTest, CreatesTheFileThenAppendsRecords) {
  TempDir dir;
  ASSERT_EQ(run_missionkit(dir.path(), {"add-loss", "w.exp", "12", "40", "201"}).exit_code, 0);
  ASSERT_EQ(run_missionkit(dir.path(), {"add-loss", "w.exp", "255", "0", "1"}).exit_code, 0);
  // count 2; (12, 40) element_number 200; (255, 0) element_number 0.
  const std::string expected = word(2) + std::string("\x0C\x28", 2) + word(200) + word(0) +
                               std::string("\xFF\x00", 2) + word(0) + word(0);
  EXPECT_EQ(dir.read("w.exp"), expected);
}

TEST(AddLossTest, RefusesBadArgumentsAndBrokenFilesAndChangesNothing) {
  TempDir dir;
  // The count announces 3 records, which would take 18 bytes, but 6 follow, room for one.
  dir.write("cut.exp", word(3) + std::string(6, '\0'));
  // Arguments that cannot be used end with 2, a file that cannot be used with 1. The cases cover a
  // value just above the range, one just below it, an element of 0, a number with a trailing
  // letter and a missing argument.
  const struct {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  } kCases[] = {
      {{"add-loss", "new.exp", "256", "0", "1"}, 2, "X must be a whole number from 0 to 255"},
      {{"add-loss", "new.exp", "1", "-1", "1"}, 2, "Y must be a whole number from 0 to 255"},
      {{"add-loss", "new.exp", "1", "1", "0"},
       2,
       "ELEMENT (an element_id) must be a whole number from 1"},
      {{"add-loss", "new.exp", "1", "1", "2x"}, 2, "not \"2x\""},
      {{"add-loss", "new.exp", "1", "1"}, 2, "add-loss: takes FILE X Y ELEMENT"},
      {{"add-loss", "cut.exp", "1", "1", "1"}, 1, "cut.exp: the count announces 3 records"},
  };
  for (const auto& c : kCases) {
    const RunResult run = run_missionkit(dir.path(), c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.message;
    EXPECT_NE(run.console.find(c.message), std::string::npos) << run.console;
  }
  // The bad calls name a file that does not exist, so its absence afterwards shows that the
  // arguments are judged before the file is created.
  EXPECT_FALSE(dir.exists("new.exp"));
  EXPECT_EQ(dir.read("cut.exp"), word(3) + std::string(6, '\0'));
}

}  // namespace

}  // namespace mg
