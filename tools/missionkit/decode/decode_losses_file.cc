/*
 * Decodes a losses file, a 16-bit record count followed by 6-byte records, into a node tree. An
 * unreadable file is a failure, but a damaged one still gives a tree, with its problems noted
 * beside the records that could be read.
 */
#include <cstring>

#include "campaign/losses_file.h"
#include "missionkit/decode/decoders.h"
#include "missionkit/kit/kit_files.h"

namespace mg {

namespace kit {

Result<Node> decode_losses_file(const std::string& path) {
  MG_ASSIGN_OR_RETURN(const std::string bytes, read_whole_file(path));
  Node root = file_root(path, "losses file");
  if (bytes.size() < sizeof(uint16_t)) {
    add_problem(root, path + ": the file is too short to hold its record count");
    return root;
  }
  uint16_t count = 0;
  std::memcpy(&count, bytes.data(), sizeof count);
  root.add("record_count", Node::integer(count));
  // Whole records only: with 14 bytes after the count this is 2, and the 2 bytes left over are not
  // decoded.
  const size_t present = (bytes.size() - sizeof count) / sizeof(LossRecord);
  if (bytes.size() != sizeof count + sizeof(LossRecord) * count) {
    add_problem(root, path + ": the count announces " + std::to_string(count) +
                          " records of 6 bytes, the file holds " +
                          std::to_string(bytes.size() - sizeof count) + " bytes after it");
  }
  Node& records = root.add("records", Node::array());
  // Both limits are needed: a count of 3 over 2 records must not read past the end, and a count of
  // 1 leaves the second record out.
  for (size_t i = 0; i < count && i < present; ++i) {
    LossRecord record;
    std::memcpy(&record, bytes.data() + sizeof count + i * sizeof record, sizeof record);
    Node& item = records.push(Node::object());
    item.add("cell_x", Node::integer(record.cell_x));
    item.add("cell_y", Node::integer(record.cell_y));
    item.add("element_number", Node::integer(record.element_number));
    item.add("element_id", Node::integer(record.element_number + 1, "element_number + 1"));
    item.add("unused", Node::bytes({reinterpret_cast<const char*>(record.unused), 2}));
  }
  return root;
}

}  // namespace kit

}  // namespace mg
