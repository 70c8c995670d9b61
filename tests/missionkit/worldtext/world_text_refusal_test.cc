// What import refuses, with the exact line it refuses with, and what it
// accepts with check's note: a table of small YAML worlds written by hand,
// each one edit away from a sound one.
#include <gtest/gtest.h>
#include <png.h>

#include <cstddef>
#include <string>
#include <vector>

#include "missionkit/worldtext/map_picture.h"
#include "missionkit/worldtext/world_yaml.h"
#include "world_text_support.h"

namespace mg {

namespace kit {

namespace {

// One site of tile code 40 on cell (15, 1), inside the one range, whose
// home base is the one map point.
const char* const kSoundYaml =
    "theatre_data:\n"
    "  map_points: [{x: 1920, y: 128}]\n"
    "site_file:\n"
    "  sites:\n"
    "    - {stmp: 40, group: 1, name: \"Depot\", cell_x: 15, cell_y: 1}\n"
    "range_file:\n"
    "  ranges:\n"
    "    - {first_row: 0, last_row: 3, rows: {1: [[10, 20]]}}\n";

// The map is terrain byte 2 but for two cells of row 1: index 271, column 15, carries code 40
// where the sound site stands, and index 272 beside it carries the code given. Passing a code that
// no site has gives a map that import accepts with a note.
std::string picture_with(uint8_t code_at_16_1) {
  std::vector<uint8_t> cells(kMapCells, 2);
  cells[1 * 256 + 15] = 40;
  cells[1 * 256 + 16] = code_at_16_1;
  return map_picture(cells, "test").value();
}

// Both cells carry the sound site's code, so every tile code on the map has a site and import has
// nothing to note.
std::string sound_picture() {
  return picture_with(40);
}

// Changes the first place only. When from is missing the text comes back unchanged with a failure
// recorded, so a case whose edit no longer matches the sound YAML can't pass for an edited one.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Fills a list up to or past its limit; each item brings its own newline, so the count also moves
// the line number a refusal names.
std::string repeated(const std::string& item, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += item;
  return out;
}

// The picture goes in under the name import looks for when the YAML has no world_map section. A
// case that names another picture therefore finds no such file in the store.
Result<ImportedWorld> import_yaml(const std::string& yaml, const std::string& picture) {
  MemoryFiles store({{"w.yaml", yaml}, {"w-map.png", picture}});
  return import_store(store, "w");
}

// A PNG of the given shape, by libpng's simplified writer.
std::string png_of(int width, int height, uint32_t format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  // PNG_IMAGE_SIZE reads width, height and format, so those must be set first. A 16 x 16 RGB image
  // takes 768 bytes, all 7 here, since these pictures are refused for their shape and not their
  // content.
  const std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image), 7);
  png_alloc_size_t size = 0;
  // The first call gives the size, the second fills the buffer of that size.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
  return bytes;
}

// One row of the table: name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores. yaml and picture are the whole input.
struct RefusalCase {
  std::string name;
  std::string yaml;
  std::string picture;
  std::string line;  // the one line import refuses with
};

// A YAML past the limit, by a comment at its end.
RefusalCase too_large_case() {
  // The padding is a comment, so the text is still sound YAML and only its size can be the reason.
  // It is over the limit by the length of the sound text and 2 more, for the # and the newline.
  std::string yaml = std::string(kSoundYaml) + "#" + std::string(kWorldYamlLimit, ' ') + "\n";
  return {"yaml_too_large", yaml, sound_picture(),
          "in/w.yaml: " + std::to_string(yaml.size()) +
              " bytes, more than the 16777216 a file of its kind can need; not read"};
}

std::vector<RefusalCase> refusal_cases() {
  const std::string yaml = kSoundYaml, picture = sound_picture();
  // Holds only the two keys stmp and group, and shares its stmp with the sound site: a repeated
  // stmp is no reason to refuse, so the count of sites is what the case meets.
  const std::string site = "    - {stmp: 40, group: 1}\n";
  // One row each, so 16 of them and the sound range's 4 rows stay far below the 2047 rows allowed,
  // and only the count of ranges can be refused.
  const std::string range = "    - {first_row: 0, last_row: 0}\n";
  // For cases that change one place of the YAML and keep the sound picture. It holds yaml and
  // picture by reference, so it must not outlive this function.
  auto edit = [&](const std::string& name, const std::string& from, const std::string& to,
                  const std::string& line) {
    return RefusalCase{name, replaced(yaml, from, to), picture, line};
  };
  return {
      edit("group_too_wide", "group: 1", "group: 300",
           "in/w.yaml:5:25: site_file.sites[0].group is 300, outside 0 to 255, what its field "
           "holds"),
      edit("unknown_key", "group: 1", "grup: 1",
           "in/w.yaml:5:18: unknown key \"grup\" in site_file.sites[0] (its keys are name, tail, "
           "stmp, group, objective_candidate, categories, cell_x, cell_y, offset_x, offset_y, "
           "aux_word, mark_bits, elements, kept_as_is)"),
      // Text of the file in a message is escaped: the message stays one line.
      edit("key_of_two_lines", "group: 1", "\"gr\\noup\": 1",
           "in/w.yaml:5:18: unknown key \"gr\\noup\" in site_file.sites[0] (its keys are name, "
           "tail, stmp, group, objective_candidate, categories, cell_x, cell_y, offset_x, "
           "offset_y, aux_word, mark_bits, elements, kept_as_is)"),
      edit("key_twice", "group: 1", "group: 1, group: 2",
           "in/w.yaml:5:28: key \"group\" given twice in site_file.sites[0]"),
      edit("missing_key", "stmp: 40, ", "",
           "in/w.yaml:5:7: site_file.sites[0] needs the key \"stmp\""),
      edit("cell_off_the_map", "cell_x: 15", "cell_x: 256",
           "in/w.yaml:5:51: site_file.sites[0].cell_x is 256, outside 0 to 255, what its field "
           "holds"),
      edit("not_a_number", "cell_y: 1", "cell_y: one",
           "in/w.yaml:5:63: site_file.sites[0].cell_y must be a whole number, not \"one\""),
      edit("name_too_long", "\"Depot\"", "\"" + std::string(65, 'D') + "\"",
           "in/w.yaml:5:34: site_file.sites[0].name is 65 characters; the tail holds 64"),
      edit("element_id_zero", "cell_y: 1}", "cell_y: 1, elements: [{element_id: 0}]}",
           "in/w.yaml:5:90: site_file.sites[0].elements[0].element_id 0 ends the list; leave the "
           "element out"),
      edit("odd_hex", "name: \"Depot\"", "tail: \"0\"",
           "in/w.yaml:5:34: site_file.sites[0].tail holds an odd number of hexadecimal digits"),
      edit("row_outside_range", "{1: [[10, 20]]}", "{4: [[10, 20]]}",
           "in/w.yaml:8:42: range_file.ranges[0].rows: row 4 lies outside first_row 0 to last_row "
           "3"),
      edit("spans_overlap", "[[10, 20]]", "[[10, 20], [15, 30]]",
           "in/w.yaml:8:56: range_file.ranges[0].rows.1[1] starts at column 15, not after the span "
           "before it"),
      edit("spans_touch", "[[10, 20]]", "[[10, 20], [20, 30]]",
           "in/w.yaml:8:56: range_file.ranges[0].rows.1[1] starts at column 20, not after the span "
           "before it"),
      edit("span_backwards", "[[10, 20]]", "[[20, 10]]",
           "in/w.yaml:8:46: range_file.ranges[0].rows.1[0] ends at column 10, before its first 20"),
      edit("last_row_before_first", "first_row: 0, last_row: 3", "first_row: 5, last_row: 3",
           "in/w.yaml:8:32: range_file.ranges[0].last_row 3 is before first_row 5"),
      {"site_101", replaced(yaml, "  sites:\n", "  sites:\n" + repeated(site, 100)), picture,
       "in/w.yaml:105:7: site_file.sites[100]: the site file holds at most 100 sites"},
      {"range_17", replaced(yaml, "  ranges:\n", "  ranges:\n" + repeated(range, 16)), picture,
       "in/w.yaml:24:7: range_file.ranges[16]: the range file holds at most 16 ranges"},
      {"mask_rows_2048",
       replaced(yaml, "  ranges:\n",
                "  ranges:\n" + repeated("    - {first_row: 0, last_row: 255}\n", 8)),
       picture,
       "in/w.yaml:15:7: range_file.ranges[7] brings the ranges to 2048 rows, more than the 2047 "
       "the file holds"},
      {"map_point_111",
       replaced(yaml, "  map_points: [{x: 1920, y: 128}]\n",
                "  map_points:\n" + repeated("    - {x: 1, y: 1}\n", 111)),
       picture,
       "in/w.yaml:113:7: theatre_data.map_points[110]: the theatre data file holds at most 110 map "
       "points"},
      {"real_mission_single_record",
       yaml + "real_mission_file:\n  last_group: -1\n  groups:\n"
              "    - [{range_number: 1, cell_x: 1, cell_y: 1}]\n",
       picture,
       "in/w.yaml:12:7: real_mission_file.groups[0] holds a single record: a mission draws two "
       "different ones"},
      {"real_mission_range_unknown",
       yaml + "real_mission_file:\n  last_group: -1\n  groups:\n"
              "    - [{range_number: 2, cell_x: 1, cell_y: 1}, {range_number: 1, cell_x: 1, "
              "cell_y: 1}]\n",
       picture,
       "in/w.yaml:12:23: real_mission_file.groups[0][0].range_number (a range of the range file) "
       "is 2, outside 1 to 1, what its field holds"},
      {"real_mission_no_other_group",
       yaml + "real_mission_file:\n  last_group: 0\n  groups:\n"
              "    - [{range_number: 1, cell_x: 1, cell_y: 1}, {range_number: 1, cell_x: 2, "
              "cell_y: 1}]\n",
       picture,
       "in/w.yaml:10:3: w.rel: no group other than last group 0 can be drawn (the generator would "
       "refuse the file)"},
      {"balance_text_disagrees",
       yaml + "balance_file:\n  periods: [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]\n"
              "  kept_as_is: {file_text: \"2\\r\\n\"}\n",
       picture,
       "in/w.yaml:10:12: balance_file.periods disagree with the text, which the generator reads as "
       "[2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2]"},
      {"balance_period_zero",
       yaml + "balance_file:\n  periods: [1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1]\n", picture,
       "in/w.yaml:10:22: balance_file.periods[3] is 0, outside 1 to 32767, what its field holds"},
      {"not_yaml", replaced(yaml, "cell_y: 1}", "cell_y: [1}"), picture,
       "in/w.yaml:5:65: did not find expected ',' or ']' while parsing a flow sequence"},
      {"alias", replaced(yaml, "group: 1,", "group: &g 1, aux_word: *g,"), picture,
       "in/w.yaml:5:41: an alias: a world file spells every value out"},
      {"two_documents", yaml + "---\n" + yaml, picture,
       "in/w.yaml:9:1: a second document: a world file holds one"},
      {"copy_missing", yaml + "copies: [ds.sav]\n", picture,
       "in/w.yaml:9:10: copies names in/ds.sav, which cannot be read (No such file or directory)"},
      {"copy_of_a_world_file", yaml + "copies: [w.mis]\n", picture,
       "in/w.yaml:9:10: copies names w.mis, a file the YAML itself gives; it cannot be a copy "
       "too"},
      {"copy_of_the_saved_map_it_gives",
       yaml + "saved_map: {same_as_world_map: true}\ncopies: [ds.sav]\n", picture,
       "in/w.yaml:10:10: copies names ds.sav, a file the YAML itself gives; it cannot be a copy "
       "too"},
      {"copy_of_no_world_file", yaml + "copies: [w.yaml]\n", picture,
       "in/w.yaml:9:10: copies names w.yaml, which is no file of world w (a copy is one of its "
       "campaign files, wNAME.cmp or wNAME.exp)"},
      {"saved_map_without_picture", yaml + "saved_map: {}\n", picture,
       "in/w.yaml:9:12: saved_map needs a picture, or same_as_world_map: true"},
      {"picture_missing", yaml + "world_map:\n  picture: \"other.png\"\n", picture,
       "in/w.yaml:10:12: the map picture in/other.png cannot be read (No such file or "
       "directory)"},
      {"colour_not_rgb", yaml + "world_map:\n  colours: {40: \"black\"}\n", picture,
       "in/w.yaml:10:17: world_map.colours[40] must be a colour \"#rrggbb\", six hexadecimal "
       "digits"},
      {"two_codes_one_colour", yaml + "world_map:\n  colours: {40: \"#000001\", 41: \"#000001\"}\n",
       picture,
       "in/w.yaml:10:17: bytes 40 and 41 both have colour #000001, so a pixel of it could be "
       "either; give them colours of their own"},
      {"picture_not_png", yaml, "GIF89a", "in/w-map.png: not a PNG file"},
      {"picture_too_small", yaml, png_of(16, 16, PNG_FORMAT_RGB),
       "in/w-map.png: the map picture must be 256 x 256 pixels; it is 16 x 16"},
      {"picture_greyscale", yaml, png_of(256, 256, PNG_FORMAT_GRAY),
       "in/w-map.png: a greyscale picture: the map's bytes are told apart by colour, which grey "
       "cannot hold; save it in colour (indexed, RGB or RGBA)"},
      edit("tab", "  sites:\n", "  sites:\n\t",
           "in/w.yaml:5:1: a tab: YAML indents and separates with spaces only"),
      edit("quote_never_closed", "\"Depot\"", "\"Depot",
           "in/w.yaml:5:34: this quote is never closed (a text in quotes ends at the same quote)"),
      edit("byte_not_utf8", "\"Depot\"", "\"D\xE9pot\"",
           "in/w.yaml:5:36: a byte that is not UTF-8: the file is UTF-8, and a byte beyond ASCII "
           "is written \\xNN in a text in double quotes"),
      edit("character_beyond_a_byte", "\"Depot\"", "\"D\u20ACpot\"",
           "in/w.yaml:5:34: site_file.sites[0].name holds a character beyond \\xFF; each "
           "character is one byte of the file, so write other bytes as \\xNN"),
      {"nested_too_deep", yaml + "copies: " + std::string(40, '[') + std::string(40, ']') + "\n",
       picture, "in/w.yaml:9:40: nested 33 levels deep; a world file needs only a few"},
      // Refused as the 33rd level opens, before the parser's work grows.
      {"a_million_levels", yaml + "copies: " + std::string(1000000, '['), picture,
       "in/w.yaml:9:40: nested 33 levels deep; a world file needs only a few"},
      {"picture_cut_short", yaml, picture.substr(0, picture.size() / 2),
       "in/w-map.png: not a readable PNG: a chunk runs past the end of the file"},
      too_large_case(),
      {"picture_too_large", yaml, picture + std::string(kMapPictureLimit, '\0'),
       "in/w-map.png: " + std::to_string(picture.size() + kMapPictureLimit) +
           " bytes, more than the 8388608 a file of its kind can need; not read"},
  };
}

class Refusal : public testing::TestWithParam<RefusalCase> {};

// Compares the whole message, so a change of wording, place or path fails too. An input that
// import takes gives "accepted", which matches no case's line.
TEST_P(Refusal, NamesWhereAndWhatInOneLine) {
  EXPECT_EQ(refusal_line(import_yaml(GetParam().yaml, GetParam().picture)), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Refusal, testing::ValuesIn(refusal_cases()),
                         [](const testing::TestParamInfo<RefusalCase>& param) {
                           // Names each test after its case instead of its number, so a failure or
                           // a filter shows which input it was.
                           return param.param.name;
                         });

// The base of the refusal table: were the sound world refused, a case could fail for a reason
// other than its own edit.
TEST(Import, AcceptsTheSoundWorldAndItsValues) {
  Result<ImportedWorld> imported = import_yaml(kSoundYaml, sound_picture());
  ASSERT_TRUE(imported.ok()) << imported.failure().message;
  EXPECT_TRUE(imported.value().notes.empty());
  const WorldBytes& bytes = imported.value().bytes;
  EXPECT_EQ(bytes.theatre->size(), 100u);  // 90 bytes of an empty theatre and one map point
  // Row 1, column 15: the cell of the one site, with its tile code.
  EXPECT_EQ(bytes.map[256 + 15], 40);
  // The YAML has no real_mission_file section, and its absence must stay distinct from an empty
  // file.
  EXPECT_FALSE(bytes.real_missions.has_value());
  // Exported again, the YAML gives the same values, so the same files.
  MemoryFiles again = exported_store(bytes, "w");
  // Compares the files and not the YAML text, since export may spell the same values differently
  // from the hand-written text.
  Result<ImportedWorld> reimported = import_store(again, "w");
  ASSERT_TRUE(reimported.ok()) << reimported.failure().message;
  EXPECT_EQ(reimported.value().bytes.theatre, bytes.theatre);
  EXPECT_EQ(reimported.value().bytes.sites, bytes.sites);
  EXPECT_EQ(reimported.value().bytes.ranges, bytes.ranges);
}

// Seven whole-map ranges, one of 251 rows and the sound world's of 4: 2047
// mask rows, the most the file holds (one more is the refusal mask_rows_2048).
TEST(Import, AcceptsTheMostMaskRowsTheFileHolds) {
  // 7 x 256 = 1792 rows, and 251 more make 2043; the sound range, rows 0 to 3, follows them and
  // brings the sum to 2047.
  const std::string yaml =
      replaced(kSoundYaml, "  ranges:\n",
               "  ranges:\n" + repeated("    - {first_row: 0, last_row: 255}\n", 7) +
                   "    - {first_row: 0, last_row: 250}\n");
  Result<ImportedWorld> imported = import_yaml(yaml, sound_picture());
  ASSERT_TRUE(imported.ok()) << imported.failure().message;
  // The count, 16 first and last rows, then 32 bytes a mask row.
  EXPECT_EQ(imported.value().bytes.ranges.size(), 2u + 16 * 2 + 2047 * 32);
}

// As the YAML's header says: \xNN is the byte, and so is a character
// U+0080 to U+00FF however the file spells it.
TEST(Import, ANameBeyondAsciiHoldsTheBytesItsCharactersStandFor) {
  for (const std::string& name :
       {std::string("\"D\\xE9p\\xF4t\""), std::string("\"D\u00E9p\u00F4t\""),
        std::string("\"D\\u00E9p\\u00F4t\"")}) {
    Result<ImportedWorld> imported =
        import_yaml(replaced(kSoundYaml, "\"Depot\"", name), sound_picture());
    ASSERT_TRUE(imported.ok()) << name << ": " << imported.failure().message;
    // The first site record starts 2 bytes into the file, and its name at the start of tail. Each
    // accented character must be one byte there, so the name takes 5 bytes and not the 7 of its
    // UTF-8 form.
    EXPECT_EQ(imported.value().bytes.sites.substr(2 + offsetof(Site, tail), 5), "D\xE9p\xF4t")
        << name;
  }
}

// The formats hold these, and the generator uses them badly: accepted, with
// check's note at the value's place.
TEST(Import, AcceptsValuesTheGeneratorUsesBadlyWithANote) {
  const std::string yaml = replaced(replaced(kSoundYaml, "group: 1", "group: 7"), "    - {stmp: 40",
                                    "    - {stmp: 41, group: 2, offset_x: 5000}\n    - {stmp: 40");
  // Code 99 on cell (16, 1) belongs to no site, and no cell carries 41, so both kinds of mismatch
  // between map and sites are noted.
  Result<ImportedWorld> imported = import_yaml(yaml, picture_with(99));
  ASSERT_TRUE(imported.ok()) << imported.failure().message;
  const std::vector<std::string> expected = {
      "in/w.yaml:6:7: note: site 0 (stmp 40) has group 7, outside 1 to 6: the mission writer "
      "refuses it as a primary",
      "in/w.yaml:5:7: note: site 1 (stmp 41): no cell of the map carries its tile code, so no "
      "draw can choose it",
      "in/w.yaml:5:7: note: site 1 (stmp 41) stands at offset (5000, 0) in its cell, outside 0 "
      "to 4095: a mission places its target outside the site's cell",
      "in/w.yaml:1:1: note: tile codes no site has: 99",
      "in/w.yaml:4:3: note: the sites are written sorted by stmp, as the generator's search "
      "needs; sites that share one keep their order"};
  // Compares the whole list, so the order counts and an extra note fails: first the sites by their
  // sorted number, then the map's stray codes, then the sorting itself.
  EXPECT_EQ(imported.value().notes, expected);
}

}  // namespace

}  // namespace kit

}  // namespace mg
