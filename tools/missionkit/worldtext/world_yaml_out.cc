#include <array>
#include <map>

#include "campaign/balance_file.h"
#include "campaign/campaign_creation.h"
#include "missionkit/record_nodes.h"
#include "model/units.h"
#include "worldtext/balance_lines.h"
#include "worldtext/map_palette.h"
#include "worldtext/world_file_names.h"
#include "worldtext/world_yaml.h"
#include "worldtext/yaml_writer.h"

namespace mg {

namespace kit {

namespace {

// Lines of YAML with their comments lined up after the values.
class YamlText {
 public:
  void line(int indent, const std::string& text, const std::string& comment = "") {
    std::string out = std::string(static_cast<size_t>(indent), ' ') + text;
    if (!comment.empty()) {
      if (out.size() < kCommentColumn) out.resize(kCommentColumn, ' ');
      out += (out.back() == ' ' ? "# " : "  # ") + comment;
    }
    text_ += out + "\n";
  }
  void comment(int indent, const std::string& text) {
    text_ += std::string(static_cast<size_t>(indent), ' ') + "# " + text + "\n";
  }
  void blank() { text_ += "\n"; }
  std::string take() { return std::move(text_); }

 private:
  static constexpr size_t kCommentColumn = 44;
  std::string text_;
};

std::string number(long value) {
  return std::to_string(value);
}

std::string bytes_of(const void* data, size_t size) {
  return std::string(static_cast<const char*>(data), size);
}

std::string cell_of_coarse(int16_t x, int16_t y) {
  return cell_text(fine_from_coarse(x) >> 12, fine_from_coarse(y) >> 12);
}

// The map point index of each range's home base, or -1 for none.
int home_base_of(int r, const WorldText& world) {
  const int points = world.theatre ? static_cast<int>(world.theatre->map_points.size()) : 0;
  const int base = points - static_cast<int>(world.ranges.ranges.size()) + r;
  return base >= 0 && base < points ? base : -1;
}

void write_header(const WorldYamlFrame& frame, YamlText& out) {
  out.comment(0, "World " + frame.world + " as text, written by " + frame.program + " (export).");
  out.comment(0, "Edit it and the map picture, then write the world's files back with");
  out.comment(0, "  missionkit import THIS_FOLDER WORLD_FOLDER [--name WORLD]");
  out.comment(0, "Numbers are decimal, or hexadecimal after 0x. Byte strings are hexadecimal");
  out.comment(0, "pairs, blanks and line breaks between them not counting. Texts are quoted;");
  out.comment(0, "each character is one byte of the file (\\xNN for bytes beyond ASCII).");
  out.comment(0, "kept_as_is holds what the generator passes over, so nothing is lost; change");
  out.comment(0, "it only to change those bytes. Unknown keys are refused.");
  out.blank();
}

void write_theatre(const TheatreText& theatre, const WorldText& world, const WorldFileNames& names,
                   YamlText& out) {
  const int points = static_cast<int>(theatre.map_points.size());
  const int ranges = static_cast<int>(world.ranges.ranges.size());
  out.line(0, "theatre_data:", names.theatre);
  out.comment(2, "Map points in coarse units (32 fine units; a cell is 128), at most 110; the");
  out.comment(2, "last one of them for each range is its home base, in range order. rest: 6");
  out.comment(2, "bytes the generator carries unread.");
  out.line(2, "map_points:" + std::string(points == 0 ? " []" : ""));
  for (int i = 0; i < points; ++i) {
    const MapPoint& point = theatre.map_points[i];
    std::string role = "cell " + cell_of_coarse(point.x, point.y);
    if (i >= points - ranges) role += ", home base of range " + number(i - (points - ranges));
    out.line(4,
             "- {x: " + number(point.x) + ", y: " + number(point.y) +
                 ", rest: " + yaml_hex(bytes_of(point.rest, sizeof point.rest), 0) + "}",
             role);
  }
  out.comment(2, "The first waypoints and target slots; a mission overwrites all but the");
  out.comment(2, "slots' tags. x, y coarse (-32768 to 32767), fine_x, fine_y fine (32 bits).");
  out.line(2, "waypoints:");
  const char* const roles[4] = {"takeoff base", "primary", "secondary", "landing base"};
  for (int k = 0; k < 4; ++k) {
    const Waypoint& w = theatre.waypoints[k];
    out.line(4,
             "- {x: " + number(w.x) + ", y: " + number(w.y) + ", fine_x: " + number(w.fine_x) +
                 ", fine_y: " + number(w.fine_y) + "}",
             roles[k]);
  }
  out.line(2, "target_slots:", "primary and secondary; the tertiary is not in the file");
  for (int k = 0; k < 2; ++k) {
    const TargetSlot& s = theatre.target_slots[k];
    out.line(4,
             "- {tag: " + number(s.tag) + ", site_index: " + number(s.site_index) +
                 ", base_index: " + number(s.base_index) + ", fine_x: " + number(s.fine_x) +
                 ", fine_y: " + number(s.fine_y) + "}",
             roles[k + 1]);
  }
  out.line(2, "kept_as_is:");
  out.line(4,
           "words_after_count: [" + number(theatre.words_after_count[0]) + ", " +
               number(theatre.words_after_count[1]) + "]",
           "two words after the map point count");
  out.line(4, "skipped_record_count: " + number(theatre.skipped_record_count),
           "records of 38 bytes passed over");
  out.line(4, "skipped_records: " + yaml_hex(theatre.skipped_records, 6),
           "their bytes, count x 38 modulo 65536");
  out.line(4, "skip_length: " + number(theatre.skip_length),
           "bytes passed over before the last words");
  if (theatre.skip_length >= 0) {
    out.line(4, "skipped_bytes: " + yaml_hex(theatre.skipped_bytes, 6));
    out.line(4,
             "last_words: [" + number(theatre.last_words[0]) + ", " +
                 number(theatre.last_words[1]) + "]",
             "two words not used");
  } else {
    out.comment(4, "a negative skip_length moves back: the last words are earlier bytes");
  }
  if (!theatre.trailing_bytes.empty()) {
    out.line(4, "trailing_bytes: " + yaml_hex(theatre.trailing_bytes, 6), "after the last word");
  }
  if (theatre.file_length) {
    out.line(4, "file_length: " + number(static_cast<long>(*theatre.file_length)),
             "the file ends early; what lies past it reads as 0");
  }
  out.blank();
}

std::string site_list(const std::vector<int>& sites, const WorldText& world) {
  std::string out;
  for (int i : sites) {
    const std::string name = site_name(world.sites.sites[i]);
    out += (out.empty() ? "" : ", ") + number(i) + (name.empty() ? "" : " " + yaml_quoted(name));
  }
  return out;
}

void write_map_key(const WorldText& world, YamlText& out) {
  std::array<long, 256> counts{};
  for (uint8_t value : world.map.cells) ++counts[value];
  std::map<int, std::vector<int>> sites_of_code;
  for (size_t i = 0; i < world.sites.sites.size(); ++i) {
    sites_of_code[world.sites.sites[i].stmp].push_back(static_cast<int>(i));
  }
  const std::array<Rgb, 256> palette = map_palette();
  out.comment(2, "The picture's pixel (x, y) is cell (x, y): its palette index is the map");
  out.comment(2, "byte, whatever the colour. 32 to 127 are tile codes, every other byte is");
  out.comment(2, "terrain. The palette is the same in every picture; the bytes of this map:");
  out.comment(2, "  byte  colour    cells  meaning");
  for (int value = 0; value < 256; ++value) {
    if (counts[value] == 0) continue;
    std::string meaning;
    if (map_value(static_cast<uint8_t>(value)) >= kFirstTileCode) {
      const auto found = sites_of_code.find(value);
      meaning = found == sites_of_code.end()
                    ? "tile code of no site"
                    : std::string("tile code of site") + (found->second.size() > 1 ? "s " : " ") +
                          site_list(found->second, world);
    } else {
      meaning = value >= 128 ? "terrain (read as " + number(value - 256) + ")" : "terrain";
    }
    char row[40];
    std::snprintf(row, sizeof row, "  %4d  %s  %5ld  ", value, colour_text(palette[value]).c_str(),
                  counts[value]);
    out.comment(2, row + meaning);
  }
}

void write_map(const WorldText& world, const WorldYamlFrame& frame, YamlText& out) {
  out.line(0, "world_map:", world_file_names(frame.world).map);
  out.line(2, "picture: " + yaml_quoted(frame.picture),
           "256 x 256, 8-bit indexed PNG beside this file");
  write_map_key(world, out);
  if (!world.map.trailing_bytes.empty() || world.map.file_length) {
    out.line(2, "kept_as_is:");
    if (!world.map.trailing_bytes.empty()) {
      out.line(4, "trailing_bytes: " + yaml_hex(world.map.trailing_bytes, 6),
               "after the 65536 cells, not read");
    }
    if (world.map.file_length) {
      out.line(4, "file_length: " + number(static_cast<long>(*world.map.file_length)),
               "the file ends early; the cells past it read as 0");
    }
  }
  out.blank();
}

std::string category_list(uint16_t kind_bits) {
  std::string out;
  for (int bit = 0; bit < 15; ++bit) {
    if (kind_bits & (1u << bit)) out += (out.empty() ? "" : ", ") + number(bit);
  }
  return "[" + out + "]";
}

// The element slots from the first whose element_id is 0, when any of their
// bytes is not 0.
std::string elements_after_end(const Site& site) {
  size_t end = 0;
  while (end < 10 && site.elements[end].element_id != 0) ++end;
  const std::string rest = bytes_of(site.elements + end, sizeof(Element) * (10 - end));
  return rest.find_first_not_of('\0') == std::string::npos ? std::string() : rest;
}

void write_site(const Site& site, int index, const WorldText& world, YamlText& out) {
  const std::string name = site_name(site);
  const bool named =
      !name.empty() ||
      bytes_of(site.tail, sizeof site.tail).find_first_not_of('\0') == std::string::npos;
  if (named) {
    out.line(4, "- name: " + yaml_quoted(name), "site " + number(index));
  } else {
    out.line(4, "- tail: " + yaml_hex(bytes_of(site.tail, sizeof site.tail), 8),
             "site " + number(index));
  }
  long cells = 0;
  for (uint8_t value : world.map.cells) cells += value == site.stmp;
  const bool on_map = site.stmp >= kFirstTileCode && site.stmp < 128;
  out.line(6, "stmp: " + number(site.stmp),
           on_map ? "on " + number(cells) + " cells" : "never on the map");
  out.line(6, "group: " + number(site.group),
           site.group >= 1 && site.group <= 6 ? "" : "no group_table row");
  out.line(6, "objective_candidate: " + std::string(site.kind_bits & 0x8000 ? "true" : "false"));
  out.line(6, "categories: " + category_list(site.kind_bits),
           "campaign list " + number(site_category(site.kind_bits)));
  out.line(6, "cell_x: " + number(site.cell & 0xFF));
  out.line(6, "cell_y: " + number(site.cell >> 8));
  out.line(6, "offset_x: " + number(site.offset_x));
  out.line(6, "offset_y: " + number(site.offset_y));
  out.line(6, "aux_word: " + number(site.aux_word));
  out.line(6, "mark_bits: " + yaml_hex_word(site.mark_bits));
  std::string elements;
  for (const Element& element : site.elements) {
    if (element.element_id == 0) break;
    elements += std::string(elements.empty() ? "" : ", ") +
                "{element_id: " + number(element.element_id) +
                ", rest: " + yaml_hex(bytes_of(element.rest, sizeof element.rest), 0) + "}";
  }
  if (elements.empty()) {
    out.line(6, "elements: []");
  } else {
    out.line(6, "elements:");
    size_t start = 0;
    while (start < elements.size()) {
      const size_t end = elements.find("}, {", start);
      out.line(8, "- " + elements.substr(start, end == std::string::npos ? end : end + 1 - start));
      start = end == std::string::npos ? elements.size() : end + 3;
    }
  }
  if (const std::string after = elements_after_end(site); !after.empty()) {
    out.line(6, "kept_as_is:");
    out.line(8, "elements_after_end: " + yaml_hex(after, 10),
             "the slots from the first element_id 0 on");
  }
}

void write_sites(const WorldText& world, const WorldFileNames& names, YamlText& out) {
  out.line(0, "site_file:", names.sites);
  out.comment(2, "At most 100 sites; import sorts them by stmp, keeping the order of sites that");
  out.comment(2, "share one, as the draws depend on it.");
  out.comment(2, "  name: the 64-byte tail as text (or tail: its 64 bytes); stmp: the tile");
  out.comment(2, "  code, 0 to 255, on the map when 32 to 127; group: 0 to 255, the row of");
  out.comment(2, "  group_table when 1 to 6; objective_candidate: bit 15 of kind_bits;");
  out.comment(2, "  categories: its bits 0 to 14, the highest naming the campaign list;");
  out.comment(2, "  cell_x, cell_y: 0 to 255, where the site was last placed; offset_x,");
  out.comment(2, "  offset_y: fine units inside the cell, 0 to 4095; aux_word: -32768 to");
  out.comment(2, "  32767, only tested for 0; mark_bits: 0 to 0xFFFF; elements: at most 10,");
  out.comment(2, "  element_id 1 to 32767 or negative (0 ends the list), rest 6 bytes.");
  out.line(2, "sites:" + std::string(world.sites.sites.empty() ? " []" : ""));
  for (size_t i = 0; i < world.sites.sites.size(); ++i) {
    write_site(world.sites.sites[i], static_cast<int>(i), world, out);
  }
  if (!world.sites.trailing_bytes.empty()) {
    out.line(2, "kept_as_is:");
    out.line(4, "trailing_bytes: " + yaml_hex(world.sites.trailing_bytes, 6),
             "after the last site, not read");
  }
  out.blank();
}

// "[[a, b], [c, d]]" of the set columns of one mask row.
std::string spans(const uint8_t* mask) {
  std::string out;
  for (int x = 0; x < kMapSide;) {
    if (!(mask[x / 8] & (0x80 >> (x % 8)))) {
      ++x;
      continue;
    }
    const int start = x;
    while (x < kMapSide && (mask[x / 8] & (0x80 >> (x % 8)))) ++x;
    out += std::string(out.empty() ? "" : ", ") + "[" + number(start) + ", " + number(x - 1) + "]";
  }
  return out;
}

void write_ranges(const WorldText& world, const WorldFileNames& names, YamlText& out) {
  const RangesText& ranges = world.ranges;
  out.line(0, "range_file:", names.ranges);
  out.comment(2, "At most 16 ranges of at most 2047 rows in all. Each holds its rows from");
  out.comment(2, "first_row to last_row (0 to 255); rows: the cells of a row as column spans");
  out.comment(2, "[first, last], 0 to 255, in order; a row not listed holds no cell.");
  out.line(2, "ranges:" + std::string(ranges.ranges.empty() ? " []" : ""));
  for (size_t r = 0; r < ranges.ranges.size(); ++r) {
    const RangeText& range = ranges.ranges[r];
    const int base = home_base_of(static_cast<int>(r), world);
    std::string role = "range " + number(static_cast<long>(r)) + ": ";
    if (base < 0) {
      role += "no home base, the theatre has too few map points";
    } else {
      const MapPoint& point = world.theatre->map_points[base];
      role += "home base map point " + number(base) + ", cell " + cell_of_coarse(point.x, point.y);
    }
    out.line(4, "- first_row: " + number(range.first_row), role);
    out.line(6, "last_row: " + number(range.last_row));
    std::string rows;
    for (int y = range.first_row; y <= range.last_row; ++y) {
      const std::string row =
          spans(&range.masks[static_cast<size_t>(y - range.first_row) * kMaskBytes]);
      if (!row.empty()) rows += "        " + number(y) + ": [" + row + "]\n";
    }
    out.line(6, "rows:" + std::string(rows.empty() ? " {}" : ""));
    if (!rows.empty()) rows.pop_back(), out.line(0, rows);
  }
  const bool unused_zero = ranges.unused_row_pairs.find_first_not_of('\0') == std::string::npos;
  if (!unused_zero || !ranges.trailing_bytes.empty()) {
    out.line(2, "kept_as_is:");
    if (!unused_zero) {
      out.line(4, "unused_row_pairs: " + yaml_hex(ranges.unused_row_pairs, 6),
               "first and last rows of the ranges past the count");
    }
    if (!ranges.trailing_bytes.empty()) {
      out.line(4, "trailing_bytes: " + yaml_hex(ranges.trailing_bytes, 6),
               "after the last mask, not read");
    }
  }
  out.blank();
}

void write_real_missions(const RealMissionsText& real, const WorldFileNames& names, YamlText& out) {
  out.line(0, "real_mission_file:", names.real_missions);
  out.comment(2, "At most 20 groups, 10923 records in all; each group with records holds at");
  out.comment(2, "least two. range_number: 1 to the range count, whose home base the mission");
  out.comment(2, "flies from; cell_x, cell_y: the target cell, 0 to 255.");
  out.line(2, "last_group: " + number(real.last_group), "the group the last historical run drew");
  if (real.record_total != record_sum(real)) {
    out.line(2, "record_total: " + number(real.record_total),
             "the modulus of the group draw; left out, the sum of the group sizes");
  }
  out.line(2, "groups:" + std::string(real.groups.empty() ? " []" : ""));
  for (size_t g = 0; g < real.groups.size(); ++g) {
    const std::string group = "group " + number(static_cast<long>(g));
    if (real.groups[g].empty()) {
      out.line(4, "- []", group);
      continue;
    }
    out.line(4, "-", group);
    for (const MissionRecord& record : real.groups[g]) {
      out.line(6, "- {range_number: " + number(record.range_number) + ", cell_x: " +
                      number(record.cell_x) + ", cell_y: " + number(record.cell_y) + "}");
    }
  }
  if (!real.trailing_bytes.empty()) {
    out.line(2, "kept_as_is:");
    out.line(4, "trailing_bytes: " + yaml_hex(real.trailing_bytes, 6),
             "after the last record, not read");
  }
  out.blank();
}

std::string period_list(const int16_t (&periods)[kListCount]) {
  std::string out;
  for (int16_t period : periods) out += (out.empty() ? "" : ", ") + number(period);
  return "[" + out + "]";
}

void write_balance(const BalanceText& balance, YamlText& out) {
  int16_t periods[kListCount] = {};
  [[maybe_unused]] const LoadStatus read = parse_balance_file(balance.bytes, periods);
  out.line(0, "balance_file:", kBalanceFileName);
  out.line(2, "periods: " + period_list(periods), "lists 0 to 10, each 1 to 32767");
  out.line(2, "kept_as_is:");
  const BalanceLines lines = balance_lines(balance.bytes, periods);
  if (lines.plain) {
    out.comment(4, "each line is its period, this text, CR LF");
    out.line(4, "text_after_numbers:");
    for (const std::string& text : lines.after) out.line(6, "- " + yaml_quoted(text));
    if (!lines.trailing.empty()) {
      out.line(4, "trailing_text: " + yaml_quoted(lines.trailing), "after the eleventh line");
    }
  } else {
    out.comment(4, "the file's exact text, which the periods above must agree with");
    out.line(4, "file_text: " + yaml_quoted(balance.bytes));
  }
  out.blank();
}

}  // namespace

std::string world_yaml(const WorldText& world, const WorldYamlFrame& frame) {
  YamlText out;
  const WorldFileNames names = world_file_names(frame.world);
  write_header(frame, out);
  if (world.theatre) {
    write_theatre(*world.theatre, world, names, out);
  } else {
    out.comment(0, "theatre_data: left out, as the world has no " + names.theatre);
    out.blank();
  }
  write_map(world, frame, out);
  write_sites(world, names, out);
  write_ranges(world, names, out);
  if (world.real_missions) write_real_missions(*world.real_missions, names, out);
  if (world.balance) write_balance(*world.balance, out);
  if (!frame.copies.empty()) {
    std::string list;
    for (const std::string& name : frame.copies)
      list += (list.empty() ? "" : ", ") + yaml_quoted(name);
    out.line(0, "copies: [" + list + "]", "files beside this one, copied as they are");
  }
  return out.take();
}

}  // namespace kit

}  // namespace mg
