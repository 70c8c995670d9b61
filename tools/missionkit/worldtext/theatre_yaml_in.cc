/*
 * Reads the theatre_data section of the YAML into a TheatreText. read_theatre takes the map
 * points, waypoints and target slots, then passes kept_as_is to read_theatre_kept for the counts
 * and raw bytes that lie between and after them. Some of those values give the size of others, and
 * a file_length is tested against the fully encoded file, so the order of the reads matters.
 */
#include <cstring>

#include "missionkit/worldtext/world_bytes.h"
#include "missionkit/worldtext/world_yaml_sections.h"
#include "missionkit/worldtext/yaml_fields.h"

namespace mg {

namespace kit {

namespace {

// Fills the caller's array in place, in list order. The range check comes before the cast, so no
// value is cut down to 16 bits unnoticed.
void read_word_pair(YamlReader& in, const YamlMapping& fields, const char* key, int16_t (&pair)[2],
                    const std::string& what) {
  const std::vector<int> items = exact_list(in, fields, key, 2, what);
  for (size_t i = 0; i < items.size(); ++i) {
    pair[i] = static_cast<int16_t>(
        in.number(items[i], kInt16Low, kInt16High, at_index(what + "." + key, i)));
  }
}

MapPoint read_map_point(YamlReader& in, int node, const std::string& what) {
  const YamlMapping fields = in.mapping(node, {"x", "y", "rest"}, what);
  MapPoint point{};
  point.x = word_field(in, fields, "x", what);
  point.y = word_field(in, fields, "y", what);
  const std::string rest = sized_bytes(in, fields, "rest", sizeof point.rest, what);
  // rest must already be as long as point.rest, since the copy does not look at its length.
  std::memcpy(point.rest, rest.data(), sizeof point.rest);
  return point;
}

// A theatre data file that ends early may cut off only bytes that are 0.
void check_file_length(YamlReader& in, int node, TheatreText& theatre) {
  // The caller must have set file_length, as it is read here without a test. It is then cleared
  // because theatre_bytes cuts its result to that length, and the bytes to be tested would be
  // gone. The last line puts it back.
  const std::optional<uint64_t> length = theatre.file_length;
  theatre.file_length.reset();
  const std::string whole = theatre_bytes(theatre);
  // A length equal to the full size is refused too, since decode_theatre records one just for a
  // file that is shorter. With no map points and nothing skipped the fields take 90 bytes: 90 is
  // refused, while 86 passes if the two last words are 0.
  if (*length >= whole.size()) {
    in.fail(node, "theatre_data.kept_as_is.file_length " + std::to_string(*length) +
                      " is not shorter than the file's " + std::to_string(whole.size()) +
                      " bytes of fields; leave it out");
  } else if (whole.find_first_not_of('\0', *length) != std::string::npos) {
    in.fail(node, "theatre_data.kept_as_is.file_length " + std::to_string(*length) +
                      " cuts off byte " + std::to_string(whole.find_first_not_of('\0', *length)) +
                      ", which is not 0: a file that ends early reads as 0 past its end");
  }
  theatre.file_length = length;
}

void read_theatre_kept(YamlReader& in, int node, TheatreText& theatre) {
  const std::string what = "theatre_data.kept_as_is";
  const YamlMapping kept =
      in.mapping(node,
                 {"words_after_count", "skipped_record_count", "skipped_records", "skip_length",
                  "skipped_bytes", "last_words", "trailing_bytes", "file_length"},
                 what);
  read_word_pair(in, kept, "words_after_count", theatre.words_after_count, what);
  // The count has to be read before the records, because it sets how many bytes they must have: 3
  // records of 38 bytes ask for 114.
  theatre.skipped_record_count = word_field(in, kept, "skipped_record_count", what);
  theatre.skipped_records = sized_bytes(in, kept, "skipped_records",
                                        skipped_record_bytes(theatre.skipped_record_count), what);
  theatre.skip_length = word_field(in, kept, "skip_length", what);
  // theatre_bytes writes neither field when skip_length is negative, so values given for them
  // would be dropped without a word. This branch also keeps a negative number away from the cast
  // to size_t below, where it would turn into a huge size.
  if (theatre.skip_length < 0) {
    for (const char* key : {"skipped_bytes", "last_words"}) {
      if (kept.has(key)) {
        in.fail(kept.get(key), what + "." + key +
                                   ": with a negative skip_length the last words are earlier "
                                   "bytes of the file; leave it out");
      }
    }
  } else {
    theatre.skipped_bytes =
        sized_bytes(in, kept, "skipped_bytes", static_cast<size_t>(theatre.skip_length), what);
    read_word_pair(in, kept, "last_words", theatre.last_words, what);
  }
  theatre.trailing_bytes = optional_bytes(in, kept, "trailing_bytes", what);
  if (const int length = kept.get("file_length"); length >= 0) {
    theatre.file_length =
        static_cast<uint64_t>(in.number(length, 0, kInt32High, what + ".file_length"));
    // The two exclude each other: a file either stops before its fields are complete or has bytes
    // left after them. decode_theatre likewise sets one or the other.
    if (!theatre.trailing_bytes.empty()) {
      in.fail(length, what + ": a file that ends early has no trailing_bytes");
    }
    // The check encodes the whole theatre, which tells something useful only if the values read so
    // far were accepted.
    if (!in.failed()) check_file_length(in, length, theatre);
  }
}

}  // namespace

TheatreText read_theatre(YamlReader& in, int node) {
  const std::string what = "theatre_data";
  const YamlMapping fields =
      in.mapping(node, {"map_points", "waypoints", "target_slots", "kept_as_is"}, what);
  TheatreText theatre;
  if (const int points = fields.get("map_points"); points >= 0) {
    const std::vector<int> items =
        bounded_list(in, points, kMaxMapPoints, what + ".map_points",
                     "the theatre data file holds at most 110 map points");
    for (size_t i = 0; i < items.size(); ++i) {
      theatre.map_points.push_back(read_map_point(in, items[i], at_index(what + ".map_points", i)));
    }
  }
  const std::vector<int> waypoints = exact_list(in, fields, "waypoints", 4, what);
  for (size_t k = 0; k < waypoints.size(); ++k) {
    const std::string item = at_index(what + ".waypoints", k);
    const YamlMapping w = in.mapping(waypoints[k], {"x", "y", "fine_x", "fine_y"}, item);
    // The braces fill the members by position, so these calls must keep the order in which
    // Waypoint declares them. The language runs them from left to right, which also keeps faults
    // in the order of the keys. The same holds for the target slots below.
    theatre.waypoints[k] = {word_field(in, w, "x", item), word_field(in, w, "y", item),
                            long_field(in, w, "fine_x", item), long_field(in, w, "fine_y", item)};
  }
  const std::vector<int> slots = exact_list(in, fields, "target_slots", 2, what);
  for (size_t k = 0; k < slots.size(); ++k) {
    const std::string item = at_index(what + ".target_slots", k);
    const YamlMapping s =
        in.mapping(slots[k], {"tag", "site_index", "base_index", "fine_x", "fine_y"}, item);
    theatre.target_slots[k] = {
        word_field(in, s, "tag", item), word_field(in, s, "site_index", item),
        word_field(in, s, "base_index", item), long_field(in, s, "fine_x", item),
        long_field(in, s, "fine_y", item)};
  }
  // This comes last whatever the order of the keys in the YAML: the file_length check encodes the
  // map points, waypoints and slots, and would measure too short a file if they were not filled in
  // yet.
  if (const int kept = fields.get("kept_as_is"); kept >= 0) {
    read_theatre_kept(in, kept, theatre);
  }
  return theatre;
}

}  // namespace kit

}  // namespace mg
