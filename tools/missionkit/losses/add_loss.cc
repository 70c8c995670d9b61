/*
 * Adds one record to a losses file by building the complete new content in memory and putting it
 * in the file's place. run_add_loss checks the numbers, holds the directory, reads the old bytes,
 * has losses_with check and extend them, and writes the result. The hold has to come before the
 * read and last past the write, or a run could change the file in between. When the write fails,
 * the file is read again to tell the user whether the loss is in it.
 */
#include "missionkit/losses/add_loss.h"

#include <cstdio>
#include <cstring>

#include "campaign/losses_file.h"
#include "missionkit/kit/command_line.h"
#include "missionkit/kit/kit_files.h"

namespace mg {

namespace kit {

// With no file, the result is a count of 1 and one record, 8 bytes. A file of 14 bytes with count
// 2 passes the size check (2 + 6 * 2) and comes back as 20 bytes with count 3.
Result<std::string> losses_with(const std::string& path, const std::optional<std::string>& bytes,
                                const LossRecord& record) {
  uint16_t count = 0;
  std::string records;
  if (bytes) {
    // An empty file is refused here, while a missing one skips these checks and starts from a
    // count of 0.
    if (bytes->size() < sizeof count) {
      return work_failure(path + ": too short to hold a record count; not changed");
    }
    std::memcpy(&count, bytes->data(), sizeof count);
    if (bytes->size() != sizeof count + sizeof(LossRecord) * count) {
      return work_failure(path + ": the count announces " + std::to_string(count) +
                          " records of 6 bytes, the file holds " +
                          std::to_string(bytes->size() - sizeof count) +
                          " bytes after it; not changed");
    }
    // One more record would wrap the 16-bit count to 0 with all the records still behind it.
    if (count == 0xFFFF) {
      return work_failure(path + ": holds 65535 records, as many as the count can say");
    }
    records = bytes->substr(sizeof count);
  }
  ++count;
  records.append(reinterpret_cast<const char*>(&record), sizeof record);
  return std::string(reinterpret_cast<const char*>(&count), sizeof count) + records;
}

namespace {

// What a failed write left, read back: a sync of the directory fails after
// the new file took the name, so the record may be in it, and a retry would
// record it twice.
std::string what_the_file_holds(const std::string& path, const std::string& content,
                                uint16_t count) {
  const Result<std::optional<std::string>> now = read_file_if_there(path);
  if (!now.ok()) return "it may or may not hold loss " + std::to_string(count) + " now";
  // Only content equal to the intended bytes from first to last counts as written; a missing file
  // gets the last answer.
  if (now.value() && *now.value() == content) {
    return "it holds loss " + std::to_string(count) +
           " now, which may not last should the system stop; do not add it again";
  }
  return "not changed";
}

}  // namespace

// Expects four operands, FILE X Y ELEMENT, and indexes them without checking how many there are.
Result<int> run_add_loss(const Arguments& arguments) {
  const std::vector<std::string>& args = arguments.operands;
  const std::string& path = args[0];
  MG_ASSIGN_OR_RETURN(const long x, number_argument("add-loss", "X", args[1], 0, 255));
  MG_ASSIGN_OR_RETURN(const long y, number_argument("add-loss", "Y", args[2], 0, 255));
  // An element_id of 0 ends a site's element list, so no loss can name it.
  MG_ASSIGN_OR_RETURN(const long element_id,
                      number_argument("add-loss", "ELEMENT (an element_id)", args[3], 1, 32767));
  LossRecord record{};
  record.cell_x = static_cast<uint8_t>(x);
  record.cell_y = static_cast<uint8_t>(y);
  // The file stores the element_id less one: 1 becomes 0 and 32767 becomes 32766, so the range
  // checked above fits an int16_t.
  record.element_number = static_cast<int16_t>(element_id - 1);

  // Read, extended and replaced while no run of the generator reads it.
  HeldFiles held(parent_directory(path), Hold::kExclusive);
  MG_RETURN_IF_FAILED(held.status());
  // A missing file is no failure here: it arrives as an empty optional, and losses_with starts a
  // new file from it.
  Result<std::optional<std::string>> existing = read_file_if_there(path);
  if (!existing.ok()) return work_failure(existing.failure().message + "; not changed");
  MG_ASSIGN_OR_RETURN(const std::string content, losses_with(path, existing.value(), record));
  // The count is taken back out of the new content, so it is also the number of the record just
  // added, which the messages below name.
  uint16_t count = 0;
  std::memcpy(&count, content.data(), sizeof count);
  if (const Status written = write_output(path, content, "cannot be written"); !written.ok()) {
    return work_failure(written.failure().message + "; " +
                        what_the_file_holds(path, content, count));
  }
  std::printf("%s: loss %u recorded: cell (%u, %u), element_id %ld (element_number %d)\n",
              path.c_str(), count, record.cell_x, record.cell_y, element_id, record.element_number);
  return 0;
}

}  // namespace kit

}  // namespace mg
