#include <algorithm>

#include "campaign/balance_file.h"
#include "missionkit/decode/decoders.h"
#include "missionkit/kit/kit_files.h"

namespace mg {

namespace kit {

// Each line runs to the next CR and is followed by two characters that are
// skipped. The periods are the generator's own reading of the bytes.
Result<Node> decode_balance_file(const std::string& path) {
  MG_ASSIGN_OR_RETURN(const std::string bytes, read_whole_file(path));
  Node root = file_root(path, "balance file");
  int16_t balance[kListCount] = {};
  const LoadStatus status = parse_balance_file(bytes, balance);
  Node& lines = root.add("lines", Node::array());
  size_t pos = 0;
  for (int i = 0; i < kListCount; ++i) {
    const size_t cr = bytes.find('\r', pos);
    const size_t end = cr == std::string::npos ? bytes.size() : cr;
    const std::string line = bytes.substr(pos, end - pos);
    Node& item = lines.push(Node::object());
    item.add("list", Node::integer(i));
    item.add("text", Node::string(line, line.empty() ? "no text: repeats the line before" : ""));
    if (status.kind == LoadStatus::kOk) item.add("balance", Node::integer(balance[i]));
    // The generator takes a line to its CR whatever it holds; a LF inside is
    // a file written with other line ends.
    if (line.find('\n') != std::string::npos) {
      add_problem(root, path + ": line " + std::to_string(i + 1) +
                            " holds a LF before its CR: every line must end with CR LF");
    }
    pos = std::min(end + 2, bytes.size());
  }
  if (status.kind == LoadStatus::kBad) add_problem(root, status.problem);
  return root;
}

}  // namespace kit

}  // namespace mg
