/*
 * Decodes a real mission file from its raw bytes and judges it with checks of its own. The group
 * count fixes where the table of sizes ends and the records begin; a walk over the groups then
 * lists the records and gathers totals, which check_groups turns into problems at the end. A file
 * too short for its header, or a group count out of range, ends the decode early with what the
 * root holds by then.
 */
#include <cstring>

#include "driver/world_store.h"
#include "missionkit/decoders.h"
#include "missionkit/kit_files.h"
#include "missionkit/real_mission_record.h"
#include "missionkit/record_nodes.h"

namespace kit {

namespace {

// A word past the end reads as 0 and is not an error here. memcpy also lets the offset be
// unaligned.
int16_t word_at(const std::string& bytes, size_t offset) {
  int16_t value = 0;
  if (offset + sizeof value <= bytes.size())
    std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Judges the totals of the whole walk, so it must run after the last group.
void check_groups(Node& root, const std::string& path, int16_t record_total, int sum,
                  int groups_with_records, int single_groups) {
  // With group sizes 3 and 2 the sum is 5: a record_total of 1 to 5 passes and 6 is reported. With
  // a sum of 0 no value can pass.
  if (record_total < 1 || record_total > sum) {
    add_problem(root, path + ": record_total " + std::to_string(record_total) +
                          " is outside 1 to the sum of the group sizes, " + std::to_string(sum));
  }
  if (groups_with_records < 2) {
    add_problem(root, path +
                          ": fewer than two groups have records, so no group can follow "
                          "another");
  }
  if (single_groups > 0) {
    add_problem(root, path + ": " + std::to_string(single_groups) +
                          " groups hold a single record; a mission draws two different records");
  }
  if (sum > kMaxRealMissionRecords) {
    add_problem(root, path + ": " + std::to_string(sum) + " records, more than " +
                          std::to_string(kMaxRealMissionRecords));
  }
}

}  // namespace

std::optional<Node> decode_real_mission_file(const std::string& path) {
  const std::optional<std::string> bytes = read_whole_file(path);
  if (!bytes) return std::nullopt;
  Node root = file_root(path, "real mission file");
  // Six bytes are three 16-bit words, so past this test the header reads below are all within the
  // file.
  if (bytes->size() < 6) {
    add_problem(root, path + ": the file is too short to hold its three header words");
    return root;
  }
  const int16_t n = word_at(*bytes, 0);
  const int16_t last_group = word_at(*bytes, 2);
  const int16_t record_total = word_at(*bytes, 4);
  root.add("group_count", Node::integer(n));
  root.add("last_group", Node::integer(last_group, "the group of the last historical run"));
  root.add("record_total", Node::integer(record_total));
  // Must come before n is used for offsets: a negative count would wrap to a huge records_at.
  if (n < 0 || n > kMaxRealMissionGroups) {
    add_problem(root, path + ": group_count " + std::to_string(n) + " is outside 0 to " +
                          std::to_string(kMaxRealMissionGroups));
    return root;
  }
  // Four groups put the first record at 6 + 8 = 14.
  const size_t records_at = 6 + 2 * static_cast<size_t>(n);
  int sum = 0, groups_with_records = 0, single_groups = 0;
  Node& groups = root.add("groups", Node::array());
  for (int g = 0; g < n; ++g) {
    const int16_t size = word_at(*bytes, 6 + 2 * g);
    Node& group = groups.push(Node::object());
    group.add("group", Node::integer(g));
    group.add("size", Node::integer(size));
    Node& records = group.add("records", Node::array());
    for (int k = 0; k < size; ++k) {
      // sum still counts only the groups before this one, as it grows after the loop. With sizes 3
      // and 2, record 1 of group 1 is record 4 of the file.
      const size_t offset = records_at + sizeof(RealMissionRecord) * (sum + k);
      // Leaves only this group's records. The full size is still added to sum, so the length check
      // at the end reports the shortage.
      if (offset + sizeof(RealMissionRecord) > bytes->size()) break;
      RealMissionRecord record;
      std::memcpy(&record, bytes->data() + offset, sizeof record);
      Node& item = records.push(Node::object());
      item.add("range_number",
               Node::integer(record.range_number,
                             "home base of range " + std::to_string(record.range_number - 1)));
      item.add("cell_x", Node::integer(record.cell_x));
      item.add("cell_y", Node::integer(record.cell_y));
      item.text_line = "cell " + cell_text(record.cell_x, record.cell_y) + ", range_number " +
                       std::to_string(record.range_number);
      item.text_line = "cell " + cell_text(record.cell_x, record.cell_y) + ", range_number " +
                       std::to_string(record.range_number);
      // A record outside the map stays in the list and is flagged as well.
      if (record.cell_x < 0 || record.cell_x > 255 || record.cell_y < 0 || record.cell_y > 255) {
        add_problem(root, path + ": group " + std::to_string(g) + " record " + std::to_string(k) +
                              " names cell " + std::to_string(record.cell_x) + ", " +
                              std::to_string(record.cell_y) + ", outside the map");
      }
    }
    if (size < 0) add_problem(root, path + ": group " + std::to_string(g) + " has a negative size");
    // A negative size adds nothing, so the offsets of later groups do not move back.
    sum += size < 0 ? 0 : size;
    if (size > 0) ++groups_with_records;
    if (size == 1) ++single_groups;
  }
  check_groups(root, path, record_total, sum, groups_with_records, single_groups);
  // Also catches a cut-off size table, because records_at then lies past the end already.
  if (bytes->size() < records_at + sizeof(RealMissionRecord) * sum) {
    add_problem(root, path + ": the file ends before its " + std::to_string(sum) + " records");
  }
  return root;
}

}  // namespace kit
