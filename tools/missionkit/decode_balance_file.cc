/*
 * Decodes a balance file into exactly kListCount entries, however long the file is. The current
 * line, the last number and the position carry over from pass to pass, which is how an empty or
 * missing line comes to repeat an earlier one. Format breaks are added to the root as problems and
 * the reading goes on.
 */
#include <cctype>
#include <cstdlib>

#include "driver/world_store.h"
#include "missionkit/decoders.h"
#include "missionkit/kit_files.h"

namespace kit {

namespace {

constexpr size_t kMaxLine = 255;

// The leading decimal integer of a line as "%d" reads it, when it has one.
bool leading_integer(const std::string& text, long& value) {
  // strtol skips leading blanks and stops at the first character that is no digit, so " 12abc"
  // gives 12. If it finds no number, end stays at begin.
  const char* begin = text.c_str();
  char* end = nullptr;
  value = std::strtol(begin, &end, 10);
  return end != begin;
}

}  // namespace

// Each line runs to the next CR and is followed by two characters that are
// skipped; an empty line or one without a number repeats the line before.
std::optional<Node> decode_balance_file(const std::string& path) {
  const std::optional<std::string> bytes = read_whole_file(path);
  if (!bytes) return std::nullopt;
  Node root = file_root(path, "balance file");
  Node& lines = root.add("lines", Node::array());
  std::string line;
  long value = 0;
  bool have_value = false;
  size_t pos = 0;
  for (int i = 0; i < kListCount; ++i) {
    const size_t cr = bytes->find('\r', pos);
    // Without another CR the line runs to the end of the file.
    const size_t end = cr == std::string::npos ? bytes->size() : cr;
    // In "5 CR LF CR LF 7 CR LF" the second line is empty, so entry 1 repeats 5 and entry 2 is 7.
    const bool fresh = end > pos;
    if (fresh) line = bytes->substr(pos, end - pos);
    if (line.find('\n') != std::string::npos) {
      add_problem(root, path + ": line " + std::to_string(i) +
                            " holds a LF before its CR: " + "every line must end with CR LF");
    } else if (fresh && (end + 1 >= bytes->size() || (*bytes)[end + 1] != '\n')) {
      add_problem(root, path + ": line " + std::to_string(i) + " does not end with CR LF");
    }
    if (line.size() > kMaxLine) {
      add_problem(root, path + ": line " + std::to_string(i) + " holds " +
                            std::to_string(line.size()) + " characters, more than 255");
    }
    long read_value = 0;
    const bool has_number = leading_integer(line, read_value);
    if (has_number) {
      value = read_value;
      have_value = true;
    }
    Node& item = lines.push(Node::object());
    item.add("list", Node::integer(i));
    item.add("text",
             Node::string(fresh ? line : "", fresh ? "" : "no line: repeats the line before"));
    // True only until the first number is found; after that a value is there to repeat.
    if (!have_value) {
      add_problem(root, path + ": line " + std::to_string(i) + " holds no number");
      item.add("balance", Node::string("none"));
    } else {
      // Shown as a 16-bit word, so 40000 appears as -25536 and is reported as below 1.
      item.add("balance", Node::integer(static_cast<int16_t>(value)));
      if (static_cast<int16_t>(value) < 1) {
        add_problem(root, path + ": balance " + std::to_string(i) + " is " +
                              std::to_string(static_cast<int16_t>(value)) + ", below 1");
      }
    }
    // Stops at the end of the file, where each later pass finds an empty line.
    pos = std::min(end + 2, bytes->size());
  }
  return root;
}

}  // namespace kit
