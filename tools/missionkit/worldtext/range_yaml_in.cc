/*
 * Builds the range data from the range_file section of the YAML: read_ranges walks the list,
 * read_range takes the row bounds of one range and makes an empty mask for them, and read_row sets
 * the bits of one row's column spans. Errors are recorded in the YamlReader, not returned. After a
 * failure the ranges may be incomplete, so in.failed() has to be checked before they are used.
 */
#include <algorithm>

#include "missionkit/worldtext/world_yaml_sections.h"
#include "missionkit/worldtext/yaml_fields.h"
#include "model/range_set.h"

namespace mg {

namespace kit {

namespace {

// The spans of one row set into its mask: in order, apart, within the map.
void read_row(YamlReader& in, int node, uint8_t* mask, const std::string& what) {
  const std::vector<int> spans = in.sequence(node, what);
  // The last column set so far; -1 lets the first span begin at column 0.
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
    // Spans may touch but not overlap: after [0, 3] the next may start at 4, not at 3.
    if (first <= last)
      in.fail(spans[i], span + " starts at column " + std::to_string(first) +
                            ", not after the span before it");
    // The leftmost column is the high bit of its byte: column 10 is in byte 1 and sets 0x80 >> 2,
    // that is 0x20. The limit of 255 on both ends keeps the byte index at 31 or less.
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
  // Both bounds count, so rows 10 to 12 need three mask rows. The order test above matters here,
  // as a negative count would turn into a huge size.
  range.masks.assign(static_cast<size_t>(range.last_row - range.first_row + 1) * kMaskBytes, 0);
  const int rows = fields.get("rows");
  // A range without rows is accepted and holds no cell.
  if (rows < 0) return range;
  // The node is walked directly because its keys are row numbers, not a fixed set of field names.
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
    // Without this test a second entry for a row would be merged into the same mask bytes.
    if (std::find(seen.begin(), seen.end(), y) != seen.end()) {
      in.fail(key, what + ".rows: row " + std::to_string(y) + " given twice");
      return range;
    }
    seen.push_back(y);
    // The mask starts at first_row, not at row 0: with first_row 10, row 12 begins at 2 *
    // kMaskBytes.
    read_row(in, value, &range.masks[static_cast<size_t>(y - range.first_row) * kMaskBytes],
             what + ".rows." + std::to_string(y));
  }
  return range;
}

}  // namespace

void read_ranges(YamlReader& in, int node, RangesText& ranges) {
  const std::string what = "range_file";
  const YamlMapping fields = in.mapping(node, {"ranges", "kept_as_is"}, what);
  int rows = 0;
  if (const int list = in.required(fields, node, "ranges", what); list >= 0) {
    const std::vector<int> items = bounded_list(in, list, kMaxRanges, what + ".ranges",
                                                "the range file holds at most 16 ranges");
    for (size_t r = 0; r < items.size(); ++r) {
      ranges.ranges.push_back(read_range(in, items[r], at_index(what + ".ranges", r)));
      // Every row between the bounds counts, listed or not, because each has a mask row. Eight
      // ranges of 256 rows make 2048, one more than fits.
      rows += ranges.ranges.back().last_row - ranges.ranges.back().first_row + 1;
      if (!in.failed() && rows > kMaxMaskRows) {
        in.fail(items[r], at_index(what + ".ranges", r) + " brings the ranges to " +
                              std::to_string(rows) + " rows, more than the 2047 the file holds");
      }
    }
  }
  // The row pairs past the last range are kept as raw bytes: three ranges leave thirteen pairs,
  // zero unless kept_as_is gives them.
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

}  // namespace kit

}  // namespace mg
