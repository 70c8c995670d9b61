#include <algorithm>
#include <cstring>
#include <numeric>

#include "campaign/balance_file.h"
#include "model/range_set.h"
#include "model/site_table.h"
#include "model/theatre.h"
#include "worldtext/balance_lines.h"
#include "worldtext/world_bytes.h"
#include "worldtext/world_yaml.h"

namespace mg {

namespace kit {

namespace {

constexpr long kInt16Low = -32768, kInt16High = 32767;
constexpr long kInt32Low = -2147483647L - 1, kInt32High = 2147483647L;

std::string at_index(const std::string& what, size_t i) {
  return what + "[" + std::to_string(i) + "]";
}

int16_t word(YamlReader& in, const YamlMapping& fields, const char* key, const std::string& what) {
  return static_cast<int16_t>(in.number_or(fields, key, 0, kInt16Low, kInt16High, what));
}

int32_t long_word(YamlReader& in, const YamlMapping& fields, const char* key,
                  const std::string& what) {
  return static_cast<int32_t>(in.number_or(fields, key, 0, kInt32Low, kInt32High, what));
}

// Bytes of a fixed size; an absent key gives zeros.
std::string sized_bytes(YamlReader& in, const YamlMapping& fields, const char* key, size_t size,
                        const std::string& what) {
  const int node = fields.get(key);
  if (node < 0) return std::string(size, '\0');
  std::string bytes = in.hex_bytes(node, what + "." + key);
  if (!in.failed() && bytes.size() != size) {
    in.fail(node, what + "." + key + " holds " + std::to_string(bytes.size()) +
                      " bytes; it must hold " + std::to_string(size));
  }
  bytes.resize(size, '\0');
  return bytes;
}

std::string optional_bytes(YamlReader& in, const YamlMapping& fields, const char* key,
                           const std::string& what) {
  const int node = fields.get(key);
  return node < 0 ? std::string() : in.hex_bytes(node, what + "." + key);
}

// The items of a list of at most limit, the first one too many refused.
std::vector<int> bounded_list(YamlReader& in, int node, size_t limit, const std::string& what,
                              const std::string& holds) {
  std::vector<int> items = in.sequence(node, what);
  if (items.size() > limit) {
    in.fail(items[limit], at_index(what, limit) + ": " + holds);
    items.resize(limit);
  }
  return items;
}

// A list that must hold exactly count items; an absent key gives none.
std::vector<int> exact_list(YamlReader& in, const YamlMapping& fields, const char* key,
                            size_t count, const std::string& what) {
  const int node = fields.get(key);
  if (node < 0) return {};
  std::vector<int> items = in.sequence(node, what + "." + key);
  if (!in.failed() && items.size() != count) {
    in.fail(node, what + "." + key + " holds " + std::to_string(items.size()) +
                      " items; it must hold " + std::to_string(count));
  }
  if (items.size() > count) items.resize(count);
  return items;
}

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
  point.x = word(in, fields, "x", what);
  point.y = word(in, fields, "y", what);
  const std::string rest = sized_bytes(in, fields, "rest", sizeof point.rest, what);
  std::memcpy(point.rest, rest.data(), sizeof point.rest);
  return point;
}

// A theatre data file that ends early may cut off only bytes that are 0.
void check_file_length(YamlReader& in, int node, TheatreText& theatre) {
  const std::optional<uint64_t> length = theatre.file_length;
  theatre.file_length.reset();
  const std::string whole = theatre_bytes(theatre);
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
  theatre.skipped_record_count = word(in, kept, "skipped_record_count", what);
  theatre.skipped_records = sized_bytes(in, kept, "skipped_records",
                                        skipped_record_bytes(theatre.skipped_record_count), what);
  theatre.skip_length = word(in, kept, "skip_length", what);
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
    if (!theatre.trailing_bytes.empty()) {
      in.fail(length, what + ": a file that ends early has no trailing_bytes");
    }
    if (!in.failed()) check_file_length(in, length, theatre);
  }
}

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
    theatre.waypoints[k] = {word(in, w, "x", item), word(in, w, "y", item),
                            long_word(in, w, "fine_x", item), long_word(in, w, "fine_y", item)};
  }
  const std::vector<int> slots = exact_list(in, fields, "target_slots", 2, what);
  for (size_t k = 0; k < slots.size(); ++k) {
    const std::string item = at_index(what + ".target_slots", k);
    const YamlMapping s =
        in.mapping(slots[k], {"tag", "site_index", "base_index", "fine_x", "fine_y"}, item);
    theatre.target_slots[k] = {word(in, s, "tag", item), word(in, s, "site_index", item),
                               word(in, s, "base_index", item), long_word(in, s, "fine_x", item),
                               long_word(in, s, "fine_y", item)};
  }
  if (const int kept = fields.get("kept_as_is"); kept >= 0) {
    read_theatre_kept(in, kept, theatre);
  }
  return theatre;
}

void read_map(YamlReader& in, int node, ImportedYaml& imported) {
  const std::string what = "world_map";
  const YamlMapping fields = in.mapping(node, {"picture", "kept_as_is"}, what);
  if (const int picture = fields.get("picture"); picture >= 0) {
    imported.picture = in.byte_text(picture, what + ".picture");
    imported.map_node = picture;
    if (imported.picture.empty() || imported.picture.find('/') != std::string::npos ||
        imported.picture == "." || imported.picture == "..") {
      in.fail(picture, what + ".picture must name a file beside the YAML, without a folder");
    }
  }
  const int kept_node = fields.get("kept_as_is");
  if (kept_node < 0) return;
  const YamlMapping kept =
      in.mapping(kept_node, {"trailing_bytes", "file_length"}, what + ".kept_as_is");
  MapText& map = imported.world.map;
  map.trailing_bytes = optional_bytes(in, kept, "trailing_bytes", what + ".kept_as_is");
  if (const int length = kept.get("file_length"); length >= 0) {
    map.file_length = static_cast<uint64_t>(
        in.number(length, 0, kMapCells - 1, what + ".kept_as_is.file_length"));
    if (!map.trailing_bytes.empty()) {
      in.fail(length, what + ".kept_as_is: a file that ends early has no trailing_bytes");
    }
  }
}

void read_elements(YamlReader& in, const YamlMapping& fields, Site& site, const std::string& what) {
  size_t count = 0;
  if (const int node = fields.get("elements"); node >= 0) {
    const std::vector<int> items =
        bounded_list(in, node, 10, what + ".elements", "a site holds at most 10 elements");
    for (; count < items.size(); ++count) {
      const std::string item = at_index(what + ".elements", count);
      const YamlMapping element = in.mapping(items[count], {"element_id", "rest"}, item);
      const int id = in.required(element, items[count], "element_id", item);
      Element& slot = site.elements[count];
      if (id >= 0)
        slot.element_id =
            static_cast<int16_t>(in.number(id, kInt16Low, kInt16High, item + ".element_id"));
      if (id >= 0 && !in.failed() && slot.element_id == 0) {
        in.fail(id, item + ".element_id 0 ends the list; leave the element out");
      }
      const std::string rest = sized_bytes(in, element, "rest", sizeof slot.rest, item);
      std::memcpy(slot.rest, rest.data(), sizeof slot.rest);
    }
  }
  const int kept_node = fields.get("kept_as_is");
  if (kept_node < 0) return;
  const YamlMapping kept = in.mapping(kept_node, {"elements_after_end"}, what + ".kept_as_is");
  const int after = kept.get("elements_after_end");
  if (after < 0) return;
  const size_t size = sizeof(Element) * (10 - count);
  const std::string bytes = sized_bytes(in, kept, "elements_after_end", size, what + ".kept_as_is");
  if (!in.failed() && size > 0 && (bytes[0] != 0 || bytes[1] != 0)) {
    in.fail(after, what +
                       ".kept_as_is.elements_after_end must start with an element_id of 0, "
                       "which ends the list");
  }
  std::memcpy(site.elements + count, bytes.data(), size);
}

Site read_site(YamlReader& in, int node, const std::string& what) {
  const YamlMapping fields = in.mapping(
      node,
      {"name", "tail", "stmp", "group", "objective_candidate", "categories", "cell_x", "cell_y",
       "offset_x", "offset_y", "aux_word", "mark_bits", "elements", "kept_as_is"},
      what);
  Site site{};
  if (const int stmp = in.required(fields, node, "stmp", what); stmp >= 0) {
    site.stmp = static_cast<uint8_t>(in.number(stmp, 0, 255, what + ".stmp"));
  }
  if (const int group = in.required(fields, node, "group", what); group >= 0) {
    site.group = static_cast<uint8_t>(in.number(group, 0, 255, what + ".group"));
  }
  if (fields.has("name") && fields.has("tail")) {
    in.fail(fields.get("tail"), what + " gives both name and tail; they are one field");
  }
  if (const int name = fields.get("name"); name >= 0) {
    const std::string text = in.byte_text(name, what + ".name");
    if (text.size() > sizeof site.tail) {
      in.fail(name,
              what + ".name is " + std::to_string(text.size()) + " characters; the tail holds 64");
    } else if (std::any_of(text.begin(), text.end(), [](char c) { return c < 0x20 || c > 0x7E; })) {
      in.fail(name, what +
                        ".name holds a character that is not printable ASCII; give such a tail as "
                        "tail: bytes");
    }
    std::memcpy(site.tail, text.data(), std::min(text.size(), sizeof site.tail));
  }
  const std::string tail =
      fields.has("tail") ? sized_bytes(in, fields, "tail", sizeof site.tail, what) : std::string();
  if (!tail.empty()) std::memcpy(site.tail, tail.data(), sizeof site.tail);
  if (const int candidate = fields.get("objective_candidate"); candidate >= 0) {
    if (in.boolean(candidate, what + ".objective_candidate")) site.kind_bits |= 0x8000;
  }
  if (const int categories = fields.get("categories"); categories >= 0) {
    const std::vector<int> bits = in.sequence(categories, what + ".categories");
    for (size_t i = 0; i < bits.size(); ++i) {
      const long bit = in.number(bits[i], 0, 14, at_index(what + ".categories", i));
      if (!in.failed() && (site.kind_bits & (1u << bit))) {
        in.fail(bits[i], at_index(what + ".categories", i) + ": category " + std::to_string(bit) +
                             " given twice");
      }
      site.kind_bits = static_cast<uint16_t>(site.kind_bits | (1u << bit));
    }
  }
  const long x = in.number_or(fields, "cell_x", 0, 0, 255, what);
  const long y = in.number_or(fields, "cell_y", 0, 0, 255, what);
  site.cell = static_cast<uint16_t>(y * 256 + x);
  site.offset_x = word(in, fields, "offset_x", what);
  site.offset_y = word(in, fields, "offset_y", what);
  site.aux_word = word(in, fields, "aux_word", what);
  site.mark_bits = static_cast<uint16_t>(in.number_or(fields, "mark_bits", 0, 0, 0xFFFF, what));
  read_elements(in, fields, site, what);
  return site;
}

// Sorted by stmp as the generator's search needs; sites of one stmp keep
// their order, which the draws depend on.
void read_sites(YamlReader& in, int node, ImportedYaml& imported) {
  const std::string what = "site_file";
  const YamlMapping fields = in.mapping(node, {"sites", "kept_as_is"}, what);
  std::vector<Site> sites;
  std::vector<int> nodes;
  if (const int list = in.required(fields, node, "sites", what); list >= 0) {
    nodes =
        bounded_list(in, list, kMaxSites, what + ".sites", "the site file holds at most 100 sites");
    for (size_t i = 0; i < nodes.size(); ++i) {
      sites.push_back(read_site(in, nodes[i], at_index(what + ".sites", i)));
    }
  }
  std::vector<size_t> order(sites.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sites[a].stmp < sites[b].stmp; });
  for (size_t i : order) {
    imported.world.sites.sites.push_back(sites[i]);
    imported.site_nodes.push_back(nodes[i]);
  }
  if (const int kept = fields.get("kept_as_is"); kept >= 0) {
    const YamlMapping bytes = in.mapping(kept, {"trailing_bytes"}, what + ".kept_as_is");
    imported.world.sites.trailing_bytes =
        optional_bytes(in, bytes, "trailing_bytes", what + ".kept_as_is");
  }
}

// The spans of one row set into its mask: in order, apart, within the map.
void read_row(YamlReader& in, int node, uint8_t* mask, const std::string& what) {
  const std::vector<int> spans = in.sequence(node, what);
  long last = -1;
  for (size_t i = 0; i < spans.size(); ++i) {
    const std::string span = at_index(what, i);
    const std::vector<int> ends = in.sequence(spans[i], span);
    if (!in.failed() && ends.size() != 2) {
      in.fail(spans[i], span + " must be [first, last], two columns");
      return;
    }
    if (in.failed()) return;
    const long first = in.number(ends[0], 0, 255, span + "[0]");
    const long to = in.number(ends[1], 0, 255, span + "[1]");
    if (in.failed()) return;
    if (to < first)
      in.fail(spans[i], span + " ends at column " + std::to_string(to) + ", before its first " +
                            std::to_string(first));
    if (first <= last)
      in.fail(spans[i], span + " starts at column " + std::to_string(first) +
                            ", not after the span before it");
    for (long x = first; x <= to; ++x)
      mask[x / 8] = static_cast<uint8_t>(mask[x / 8] | (0x80 >> (x % 8)));
    last = to;
  }
}

RangeText read_range(YamlReader& in, int node, const std::string& what) {
  const YamlMapping fields = in.mapping(node, {"first_row", "last_row", "rows"}, what);
  RangeText range;
  const int first = in.required(fields, node, "first_row", what);
  const int last = in.required(fields, node, "last_row", what);
  if (first >= 0)
    range.first_row = static_cast<uint8_t>(in.number(first, 0, 255, what + ".first_row"));
  if (last >= 0) range.last_row = static_cast<uint8_t>(in.number(last, 0, 255, what + ".last_row"));
  if (in.failed()) return range;
  if (range.last_row < range.first_row) {
    in.fail(last, what + ".last_row " + std::to_string(range.last_row) + " is before first_row " +
                      std::to_string(range.first_row));
    return range;
  }
  range.masks.assign(static_cast<size_t>(range.last_row - range.first_row + 1) * kMaskBytes, 0);
  const int rows = fields.get("rows");
  if (rows < 0) return range;
  const YamlNode& map = in.tree().node(rows);
  if (map.kind != YamlNode::kMapping) {
    in.fail(rows, what + ".rows must map row numbers to column spans");
    return range;
  }
  std::vector<long> seen;
  for (const auto& [key, value] : map.pairs) {
    const long y = in.number(key, 0, 255, what + ".rows row");
    if (in.failed()) return range;
    if (y < range.first_row || y > range.last_row) {
      in.fail(key, what + ".rows: row " + std::to_string(y) + " lies outside first_row " +
                       std::to_string(range.first_row) + " to last_row " +
                       std::to_string(range.last_row));
      return range;
    }
    if (std::find(seen.begin(), seen.end(), y) != seen.end()) {
      in.fail(key, what + ".rows: row " + std::to_string(y) + " given twice");
      return range;
    }
    seen.push_back(y);
    read_row(in, value, &range.masks[static_cast<size_t>(y - range.first_row) * kMaskBytes],
             what + ".rows." + std::to_string(y));
  }
  return range;
}

void read_ranges(YamlReader& in, int node, RangesText& ranges) {
  const std::string what = "range_file";
  const YamlMapping fields = in.mapping(node, {"ranges", "kept_as_is"}, what);
  int rows = 0;
  if (const int list = in.required(fields, node, "ranges", what); list >= 0) {
    const std::vector<int> items = bounded_list(in, list, kMaxRanges, what + ".ranges",
                                                "the range file holds at most 16 ranges");
    for (size_t r = 0; r < items.size(); ++r) {
      ranges.ranges.push_back(read_range(in, items[r], at_index(what + ".ranges", r)));
      rows += ranges.ranges.back().last_row - ranges.ranges.back().first_row + 1;
      if (!in.failed() && rows > kMaxMaskRows) {
        in.fail(items[r], at_index(what + ".ranges", r) + " brings the ranges to " +
                              std::to_string(rows) + " rows, more than the 2047 the file holds");
      }
    }
  }
  const size_t unused = sizeof(RangeRows) * (kMaxRanges - ranges.ranges.size());
  ranges.unused_row_pairs.assign(unused, '\0');
  if (const int kept_node = fields.get("kept_as_is"); kept_node >= 0) {
    const YamlMapping kept =
        in.mapping(kept_node, {"unused_row_pairs", "trailing_bytes"}, what + ".kept_as_is");
    ranges.unused_row_pairs =
        sized_bytes(in, kept, "unused_row_pairs", unused, what + ".kept_as_is");
    ranges.trailing_bytes = optional_bytes(in, kept, "trailing_bytes", what + ".kept_as_is");
  }
}

RealMissionsText read_real_missions(YamlReader& in, int node, size_t range_count) {
  const std::string what = "real_mission_file";
  const YamlMapping fields =
      in.mapping(node, {"last_group", "record_total", "groups", "kept_as_is"}, what);
  RealMissionsText real;
  if (const int last = in.required(fields, node, "last_group", what); last >= 0) {
    real.last_group =
        static_cast<int16_t>(in.number(last, kInt16Low, kInt16High, what + ".last_group"));
  }
  size_t records = 0;
  if (const int list = in.required(fields, node, "groups", what); list >= 0) {
    const std::vector<int> groups = bounded_list(in, list, kMaxMissionGroups, what + ".groups",
                                                 "the real mission file holds at most 20 groups");
    for (size_t g = 0; g < groups.size(); ++g) {
      const std::string group = at_index(what + ".groups", g);
      const std::vector<int> items = in.sequence(groups[g], group);
      if (!in.failed() && items.size() == 1) {
        in.fail(groups[g], group + " holds a single record: a mission draws two different ones");
      }
      std::vector<MissionRecord>& out = real.groups.emplace_back();
      for (size_t k = 0; k < items.size(); ++k) {
        const std::string item = at_index(group, k);
        if (++records > kMaxMissionRecords) {
          in.fail(items[k], item + ": the real mission file holds at most 10923 records");
          return real;
        }
        const YamlMapping record = in.mapping(items[k], {"range_number", "cell_x", "cell_y"}, item);
        MissionRecord added{};
        if (const int range = in.required(record, items[k], "range_number", item); range >= 0) {
          added.range_number = static_cast<int16_t>(
              in.number(range, 1, static_cast<long>(std::max<size_t>(range_count, 1)),
                        item + ".range_number (a range of the range file)"));
        }
        if (!in.failed() && range_count == 0)
          in.fail(items[k], item + " names a range, but the range file has none");
        const int x = in.required(record, items[k], "cell_x", item);
        const int y = in.required(record, items[k], "cell_y", item);
        if (x >= 0)
          added.cell_x =
              static_cast<int16_t>(in.number(x, 0, 255, item + ".cell_x (a map column)"));
        if (y >= 0)
          added.cell_y = static_cast<int16_t>(in.number(y, 0, 255, item + ".cell_y (a map row)"));
        out.push_back(added);
      }
    }
  }
  real.record_total =
      static_cast<int16_t>(in.number_or(fields, "record_total", record_sum(real), 1,
                                        record_sum(real) > 0 ? record_sum(real) : 1, what));
  if (const int kept_node = fields.get("kept_as_is"); kept_node >= 0) {
    const YamlMapping kept = in.mapping(kept_node, {"trailing_bytes"}, what + ".kept_as_is");
    real.trailing_bytes = optional_bytes(in, kept, "trailing_bytes", what + ".kept_as_is");
  }
  return real;
}

BalanceText read_balance(YamlReader& in, int node) {
  const std::string what = "balance_file";
  const YamlMapping fields = in.mapping(node, {"periods", "kept_as_is"}, what);
  int16_t periods[kListCount] = {};
  const int periods_node = in.required(fields, node, "periods", what);
  if (periods_node >= 0) {
    const std::vector<int> items = exact_list(in, fields, "periods", kListCount, what);
    for (size_t i = 0; i < items.size(); ++i) {
      periods[i] =
          static_cast<int16_t>(in.number(items[i], 1, kInt16High, at_index(what + ".periods", i)));
    }
  }
  std::vector<std::string> after(kListCount);
  std::string trailing;
  BalanceText balance;
  const std::string kept_what = what + ".kept_as_is";
  const int kept_node = fields.get("kept_as_is");
  const YamlMapping kept =
      kept_node < 0
          ? YamlMapping()
          : in.mapping(kept_node, {"text_after_numbers", "trailing_text", "file_text"}, kept_what);
  if (const int text = kept.get("file_text"); text >= 0) {
    for (const char* other : {"text_after_numbers", "trailing_text"}) {
      if (kept.has(other))
        in.fail(kept.get(other),
                kept_what + "." + other + " is part of file_text; give one or the other");
    }
    balance.bytes = in.byte_text(text, kept_what + ".file_text");
  } else {
    const std::vector<int> texts =
        exact_list(in, kept, "text_after_numbers", kListCount, kept_what);
    for (size_t i = 0; i < texts.size(); ++i) {
      after[i] = in.byte_text(texts[i], at_index(kept_what + ".text_after_numbers", i));
      if (!in.failed() && after[i].find('\r') != std::string::npos) {
        in.fail(texts[i], at_index(kept_what + ".text_after_numbers", i) +
                              " holds a CR, which would end its line");
      }
    }
    if (const int tail = kept.get("trailing_text"); tail >= 0) {
      trailing = in.byte_text(tail, kept_what + ".trailing_text");
    }
    balance.bytes = plain_balance_bytes(periods, after, trailing);
  }
  int16_t read[kListCount] = {};
  if (!in.failed() && periods_node >= 0 &&
      parse_balance_file(balance.bytes, read).kind == LoadStatus::kOk &&
      !std::equal(std::begin(read), std::end(read), std::begin(periods))) {
    in.fail(
        periods_node,
        what + ".periods disagree with the text, which the generator reads as " + [&] {
          std::string list;
          for (int16_t p : read) list += (list.empty() ? "" : ", ") + std::to_string(p);
          return "[" + list + "]";
        }());
  }
  return balance;
}

std::vector<std::string> read_copies(YamlReader& in, int node) {
  std::vector<std::string> names;
  const std::vector<int> items = in.sequence(node, "copies");
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string name = in.byte_text(items[i], at_index("copies", i));
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
      in.fail(items[i],
              at_index("copies", i) + " must name a file beside the YAML, without a folder");
    }
    names.push_back(name);
  }
  return names;
}

}  // namespace

ImportedYaml read_world_yaml(YamlReader& in, const std::string& default_picture) {
  ImportedYaml imported;
  imported.picture = default_picture;
  const int root = in.tree().root();
  const YamlMapping top = in.mapping(root,
                                     {"theatre_data", "world_map", "site_file", "range_file",
                                      "real_mission_file", "balance_file", "copies"},
                                     "the world");
  for (int& section : imported.section_nodes) section = root;
  const char* const sections[6] = {"theatre_data", "world_map",         "site_file",
                                   "range_file",   "real_mission_file", "balance_file"};
  for (int i = 0; i < 6; ++i) {
    if (top.has(sections[i])) imported.section_nodes[i] = top.get(sections[i]);
  }
  imported.map_node = imported.section_nodes[1];
  WorldText& world = imported.world;
  if (top.has("theatre_data")) world.theatre = read_theatre(in, top.get("theatre_data"));
  if (top.has("world_map")) read_map(in, top.get("world_map"), imported);
  if (const int sites = in.required(top, root, "site_file", "the world"); sites >= 0) {
    read_sites(in, sites, imported);
  }
  if (const int ranges = in.required(top, root, "range_file", "the world"); ranges >= 0) {
    read_ranges(in, ranges, world.ranges);
  }
  if (top.has("real_mission_file")) {
    world.real_missions =
        read_real_missions(in, top.get("real_mission_file"), world.ranges.ranges.size());
  }
  if (top.has("balance_file")) world.balance = read_balance(in, top.get("balance_file"));
  if (top.has("copies")) {
    imported.copies_node = top.get("copies");
    imported.copies = read_copies(in, imported.copies_node);
  }
  return imported;
}

}  // namespace kit

}  // namespace mg
