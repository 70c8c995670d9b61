// export then import gives the files back byte for byte, and exporting the
// imported world gives the same YAML: over sample worlds of many seeds, the
// test fixtures' worlds and worlds built to hold every byte the generator
// passes over.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "missionkit/sample/sample_world.h"
#include "support/campaign_world.h"
#include "support/world_files.h"
#include "world_text_support.h"

namespace mg {

namespace kit {

namespace {

// A world given as file names and bytes, with the name its test gets. A file left out of the set
// counts as absent, which differs from one present with no bytes.
struct WorldCase {
  std::string name;
  WorldFileSet files;
};

// Gives the full set of six files, all made from one generated world so that they agree with each
// other.
WorldFileSet sample_world_of_seed(uint16_t seed) {
  const SampleWorld sample = make_sample_world(seed);
  return {{"w.dat", theatre_file_bytes(sample)},
          {"w.wld", std::string(sample.map.begin(), sample.map.end())},
          {"w.mis", site_file_bytes(sample)},
          {"w.rng", range_file_bytes(sample)},
          {"w.rel", real_mission_file_bytes(sample)},
          {"balance.cmp", balance_file_bytes(sample)}};
}

// These fixtures bring no real mission file and no balance file, so the set also covers worlds
// where both are absent.
WorldFileSet fixture_files(const WorldFiles& world) {
  return {{"w.dat", world.theatre},
          {"w.wld", world.map.bytes()},
          {"w.mis", site_file(world.sites)},
          {"w.rng", world.ranges.bytes()}};
}

// The fixture writes itself to a directory, so its files are read back into memory before the
// directory object goes out of scope.
WorldFileSet campaign_world_files() {
  TempDir dir;
  standard_campaign_world().write(dir, "w");
  WorldFileSet files;
  for (const char* name : {"w.dat", "w.wld", "w.mis", "w.rng"}) files[name] = dir.read(name);
  return files;
}

// Bytes that count up by step from 1 and wrap at 256: step 3 gives 1, 4, 7 and so on. The steps
// used are odd, so a value returns only after 256 bytes, and bytes lost or shifted by less than
// that show up in the comparison.
std::string pattern(size_t size, int step) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * step + 1);
  return bytes;
}

// A theatre data file of one map point with K skipped records and a skip
// length of L, every byte that is passed over telling where it stands.
std::string theatre_with(int16_t skipped, int16_t skip_length, const std::string& after) {
  // Goes field by field in file order: the map point count of 1, two more words, the map point and
  // the number of skipped records.
  std::string out = word(1) + word(7) + word(-8) + bytes_of(map_point(640, 320)) + word(skipped);
  out += pattern(skipped_record_bytes(skipped), 3);
  Waypoint waypoints[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {-1, -2, -3, -4}, {9, 10, 11, 12}};
  TargetSlot slots[2] = {{11, 1, 2, 3, 4}, {12, -5, -6, 70000, -80000}};
  out += bytes_of(waypoints) + bytes_of(slots) + word(skip_length);
  // A length of 0 or less is still written as a word but brings no bytes, so with -30 the text in
  // after follows at once.
  if (skip_length > 0) out += pattern(static_cast<size_t>(skip_length), 5);
  return out + after;
}

// Takes the set by value, so the caller's base world stays unchanged for the next case. The name
// is added if the set lacks it.
WorldFileSet with_file(WorldFileSet files, const std::string& name, const std::string& bytes) {
  files[name] = bytes;
  return files;
}

// A name that is not in the set is passed over without failure.
WorldFileSet without(WorldFileSet files, const std::vector<std::string>& names) {
  for (const std::string& name : names) files.erase(name);
  return files;
}

// Three sites that strain the YAML in different ways: text that needs escaping, a tail that is not
// text, and an element list with no end mark. Two share the value 40, so their order must survive,
// and bytes follow the last record.
std::string odd_sites() {
  Site named = make_site(40, 1);
  // Copies exactly the 21 characters, without the string's closing zero.
  std::memcpy(named.tail, "Depot with \"quotes\" \\", 21);
  Site binary = make_site(40, 7, 0xFFFF);
  // The 64 bytes run from 255 down to 192, so none of them is ASCII and there is no zero to end a
  // name.
  for (size_t i = 0; i < sizeof binary.tail; ++i) binary.tail[i] = static_cast<uint8_t>(255 - i);
  binary.elements[0].element_id = -3;
  binary.elements[2] = {0, {1, 2, 3, 4, 5, 6}};  // after the end of the list
  Site full = make_site(200, 0);
  // All ten ids are non-zero, 1 to 10, so no id of 0 ends this list.
  for (int16_t i = 0; i < 10; ++i) full.elements[i] = {static_cast<int16_t>(i + 1), {9}};
  full.cell = 0xFFFF;
  full.mark_bits = 0x6001;
  full.offset_x = -5;
  full.aux_word = -32768;
  return site_file({named, binary, full}) + "trail";
}

// One range over rows 3 to 5 with a different shape in each row: a full row, a single cell, and
// the two end columns with a gap between.
std::string odd_ranges() {
  RangeFile ranges;
  ranges.add(3, 5);
  ranges.set_block(0, 0, 3, 255, 3).set(0, 7, 4).set(0, 255, 5).set(0, 0, 5);
  std::string bytes = ranges.bytes();
  bytes[2 + 2 * 5] = 9;  // a row pair past the count
  return bytes + "after the masks";
}

// The groups hold 2, 0 and 3 records, so an empty group stands between filled ones and must not be
// dropped.
std::string odd_real_missions() {
  std::string bytes = real_mission_file(
      3, {{mission_record(1, 0, 0), mission_record(2, 255, 255)},
          {},
          {mission_record(1, 3, 3), mission_record(1, 4, 4), mission_record(2, 5, 5)}});
  return with_word(bytes, 4, 4) + "xyz";  // record_total below the sum of 5
}

// The cases start from generated and fixture worlds, then replace one file at a time in a sound
// base, so a failure points to that file's format.
std::vector<WorldCase> world_cases() {
  std::vector<WorldCase> cases;
  // Seeds 0 and 65535 are the ends of the uint16_t range.
  for (uint16_t seed : {0, 1, 2, 3, 5, 8, 13, 99, 1000, 4242, 65535}) {
    cases.push_back({"sample_seed_" + std::to_string(seed), sample_world_of_seed(seed)});
  }
  const WorldFileSet base = sample_world("w");
  // The real mission file names home bases of the theatre's.
  const WorldFileSet no_real_missions = without(base, {"w.rel"});
  cases.push_back({"fixture_sample_world", base});
  cases.push_back({"fixture_short_map", sample_world("w", 4)});
  cases.push_back({"fixture_small_free_world", fixture_files(small_free_world())});
  cases.push_back({"fixture_campaign_world", campaign_world_files()});
  cases.push_back(
      {"no_theatre_no_real_missions_no_balance", without(base, {"w.dat", "w.rel", "balance.cmp"})});
  cases.push_back({"theatre_negative_skip",
                   with_file(no_real_missions, "w.dat", theatre_with(2, -30, "tail"))});
  cases.push_back(
      {"theatre_skip_wraps", with_file(no_real_missions, "w.dat", theatre_with(2000, 9, "abcd"))});
  cases.push_back({"theatre_negative_count",
                   with_file(no_real_missions, "w.dat", theatre_with(-1, 0, "wxyz!"))});
  // A theatre without map points already takes 90 bytes, so 40 bytes stop inside the fixed part of
  // the file.
  cases.push_back({"theatre_cut_short",
                   with_file(no_real_missions, "w.dat", theatre_with(0, 3, "").substr(0, 40))});
  // Present but empty, unlike the case above that leaves w.dat out: the round trip must keep the
  // two apart.
  cases.push_back({"theatre_empty", with_file(no_real_missions, "w.dat", "")});
  cases.push_back({"map_empty", with_file(base, "w.wld", "")});
  // 70001 bytes are 4465 more than the 256 * 256 = 65536 cells of a map, and the surplus has to
  // come back too.
  cases.push_back({"map_long", with_file(base, "w.wld", pattern(70001, 7))});
  cases.push_back({"sites_odd", with_file(base, "w.mis", odd_sites())});
  cases.push_back({"sites_none", with_file(base, "w.mis", word(0))});
  cases.push_back({"ranges_odd", with_file(no_real_missions, "w.rng", odd_ranges())});
  cases.push_back({"ranges_none", with_file(no_real_missions, "w.rng", RangeFile().bytes())});
  cases.push_back({"real_missions_odd", with_file(base, "w.rel", odd_real_missions())});
  cases.push_back({"balance_trailing_text",
                   with_file(base, "balance.cmp",
                             balance_file({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) + "12\r\nend")});
  // Mixes what a plain list of numbers would lose: a sign, spaces, words, a blank line, a leading
  // zero, both kinds of line end, bytes that are not ASCII and a last line without an end.
  cases.push_back({"balance_not_plain",
                   with_file(base, "balance.cmp", " +2 two\r\n\r\n03\r\n4\n5\r\n\x80\xff\r\n7")});
  cases.push_back({"balance_lf_line_ends", with_file(base, "balance.cmp", "2\n3\n4\n")});
  return cases;
}

class RoundTrip : public testing::TestWithParam<WorldCase> {};

// Compares the files one by one, so a failure names the one that changed. For the optional files
// the comparison also covers whether they exist. A failed import prints the YAML, since its
// message gives a line and column in that text.
TEST_P(RoundTrip, GivesTheSameBytesAndTheSameYaml) {
  const WorldBytes bytes = world_bytes(GetParam().files, "w");
  MemoryFiles store = exported_store(bytes, "w");
  Result<ImportedWorld> imported = import_store(store, "w");
  ASSERT_TRUE(imported.ok()) << imported.failure().message << "\n" << store.content("w.yaml");
  const WorldBytes& back = imported.value().bytes;
  EXPECT_EQ(back.theatre, bytes.theatre);
  EXPECT_EQ(back.map, bytes.map);
  EXPECT_EQ(back.sites, bytes.sites);
  EXPECT_EQ(back.ranges, bytes.ranges);
  EXPECT_EQ(back.real_missions, bytes.real_missions);
  EXPECT_EQ(back.balance, bytes.balance);
  // The YAML a person would edit reads back as the values it was written from.
  MemoryFiles again = exported_store(back, "w");
  EXPECT_EQ(again.content("w.yaml"), store.content("w.yaml"));
}

// The case names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Worlds, RoundTrip, testing::ValuesIn(world_cases()),
                         [](const testing::TestParamInfo<WorldCase>& param) {
                           return param.param.name;
                         });

}  // namespace

}  // namespace kit

}  // namespace mg
