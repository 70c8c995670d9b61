#include <cstring>

#include "campaign/losses_file.h"
#include "missionkit/decode/decoders.h"
#include "missionkit/kit/kit_files.h"

namespace mg {

namespace kit {

namespace {

// What the generator does with a file whose count disagrees with its length:
// a file too short for the count holds no records, and the records after the
// count are applied as far as they are there, so every campaign run goes on.
std::string reading_of_records(uint16_t count, size_t present) {
  if (present >= count) return "the generator reads the announced records and nothing after them";
  return "the generator applies the " + std::to_string(present) +
         (present == 1 ? " whole record" : " whole records") + " there and nothing else";
}

Result<DecodedFile> decode(const std::string& path) {
  MG_ASSIGN_OR_RETURN(const std::string bytes, read_whole_file(path));
  DecodedFile decoded{file_root(path, "losses file"), {}};
  Node& root = decoded.root;
  if (bytes.size() < sizeof(uint16_t)) {
    decoded.add_problem({path + ": the file is too short to hold its record count",
                         "the generator reads it as holding no records"});
    return decoded;
  }
  uint16_t count = 0;
  std::memcpy(&count, bytes.data(), sizeof count);
  root.add("record_count", Node::integer(count));
  const size_t present = (bytes.size() - sizeof count) / sizeof(LossRecord);
  if (bytes.size() != sizeof count + sizeof(LossRecord) * count) {
    decoded.add_problem({path + ": the count announces " + std::to_string(count) +
                             " records of 6 bytes, the file holds " +
                             std::to_string(bytes.size() - sizeof count) + " bytes after it",
                         reading_of_records(count, present)});
  }
  Node& records = root.add("records", Node::array());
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
  return decoded;
}

}  // namespace

Result<Node> decode_losses_file(const std::string& path) {
  return root_of(decode(path));
}

Result<std::vector<Problem>> losses_file_problems(const std::string& path) {
  return problems_of(decode(path));
}

}  // namespace kit

}  // namespace mg
