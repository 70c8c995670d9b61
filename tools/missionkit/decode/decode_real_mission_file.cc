/*
 * Turns a real mission file into a node tree in two separate passes. The first walks the header,
 * group sizes and records in the raw bytes, with a bounds check on each step, so a damaged file
 * still shows what it holds. The second hands the same bytes to the generator's parser, and only
 * its verdict is kept, as a problem entry; the mission it fills in is dropped.
 */
#include <cstring>

#include "historical/real_mission_file.h"
#include "missionkit/decode/decoders.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/record_nodes.h"
#include "world/range_file.h"
#include "world/theatre_file.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

// Gives 0 when the word would run past the end, so a group whose size word is cut off looks empty.
// With 7 bytes, offset 6 needs 8 and gives 0.
int16_t word_at(const std::string& bytes, size_t offset) {
  int16_t value = 0;
  if (offset + sizeof value <= bytes.size())
    std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

Node record_node(const MissionRecord& record) {
  Node item = Node::object();
  // The stored number is one above the range's index: 3 is noted as range 2.
  item.add("range_number",
           Node::integer(record.range_number,
                         "home base of range " + std::to_string(record.range_number - 1)));
  item.add("cell_x", Node::integer(record.cell_x));
  item.add("cell_y", Node::integer(record.cell_y));
  item.text_line = "cell " + cell_text(record.cell_x, record.cell_y) + ", range_number " +
                   std::to_string(record.range_number);
  return item;
}

// The groups and records as far as the file holds them, also when it breaks
// the format, so a broken file can be read.
Node groups_node(const std::string& bytes, int16_t count) {
  Node groups = Node::array();
  // The records start right after the table of two-byte group sizes.
  const size_t records_at = sizeof(RealMissionHeader) + 2 * static_cast<size_t>(count);
  size_t before = 0;
  for (int g = 0; g < count; ++g) {
    const int16_t size = word_at(bytes, sizeof(RealMissionHeader) + 2 * g);
    Node& group = groups.push(Node::object());
    group.add("group", Node::integer(g));
    group.add("size", Node::integer(size));
    Node& records = group.add("records", Node::array());
    // A negative size runs this loop zero times.
    for (int k = 0; k < size; ++k) {
      // The records of all groups lie in one run, so the groups before this one are skipped by
      // count. With sizes 3 and 2, record 1 of the second group is record 4 of the file.
      const size_t offset = records_at + sizeof(MissionRecord) * (before + k);
      if (offset + sizeof(MissionRecord) > bytes.size()) break;
      MissionRecord record;
      std::memcpy(&record, bytes.data() + offset, sizeof record);
      records.push(record_node(record));
    }
    // A negative size counts as 0, or it would pull the offsets of later groups back.
    before += size < 0 ? 0 : size;
  }
  return groups;
}

// The generator judges a real mission file against the theatre and the
// ranges, so the files beside it are loaded first.
LoadStatus judge(const std::string& path, const std::string& bytes) {
  PathFiles files;
  // Drops the last four characters, the dot and a three-letter extension.
  const std::string stem = path.substr(0, path.size() - 4);
  Theatre theatre;
  RangeSet ranges;
  read_theatre_data(files, theatre_file_name(stem), theatre);
  read_range_file(files, range_file_name(stem), ranges);
  RealMission mission{};
  // The parser sees at most the first kRealMissionFileLimit bytes, while the groups shown come
  // from all of them.
  return parse_real_mission_file(std::string_view(bytes).substr(0, kRealMissionFileLimit), path,
                                 ranges.count, theatre, mission);
}

}  // namespace

Result<Node> decode_real_mission_file(const std::string& path) {
  MG_ASSIGN_OR_RETURN(const std::string bytes, read_whole_file(path));
  Node root = file_root(path, "real mission file");
  // Zeroed first, so header fields that a short file lacks read as 0.
  RealMissionHeader header{};
  std::memcpy(&header, bytes.data(), std::min(bytes.size(), sizeof header));
  root.add("group_count", Node::integer(header.group_count));
  root.add("last_group", Node::integer(header.last_group, "the group of the last historical run"));
  root.add("record_total", Node::integer(header.record_total));
  // Outside this range there is no groups member: a negative count would wrap to a huge records
  // offset.
  if (header.group_count >= 0 && header.group_count <= kMaxMissionGroups) {
    root.add("groups", groups_node(bytes, header.group_count));
  }
  if (const LoadStatus status = judge(path, bytes); status.kind == LoadStatus::kBad) {
    add_problem(root, status.problem);
  }
  return root;
}

}  // namespace kit

}  // namespace mg
