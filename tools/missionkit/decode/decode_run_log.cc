/*
 * Parses a run log strictly from front to back into a node tree. Lines for failed primaries come
 * first, if there are any; then the text either ends, meaning no mission, or goes on with one
 * report of base, three targets and seed. One reader carries the position through the helpers. A
 * helper that fails leaves it where matching stopped, and that becomes the byte number in the
 * problem message.
 */
#include <cctype>

#include "missionkit/decode/decoders.h"
#include "missionkit/kit/kit_files.h"

namespace mg {

namespace kit {

namespace {

// Follows directly on a target piece, which has already taken the two blanks before this text.
constexpr const char* kFailedPrimaryEnd = "Primary could not generate a base !!\r\n";

// Reads the log's fixed texts and its "%6.6d" numbers from the front.
class LogReader {
 public:
  // Keeps a reference, so the text must outlive the reader.
  explicit LogReader(const std::string& text) : text_(text) {}
  bool at_end() const { return pos_ >= text_.size(); }
  size_t position() const { return pos_; }
  // The position never passes the end, since take and number step only over characters they
  // matched; compare would throw beyond it.
  bool starts_with(const std::string& literal) const {
    return text_.compare(pos_, literal.size(), literal) == 0;
  }
  bool take(const std::string& literal) {
    if (!starts_with(literal)) return false;
    pos_ += literal.size();
    return true;
  }
  // Reads an optional minus and up to nine digits: "-00042" gives -42. Without a digit it fails
  // and the position stays. A tenth digit is left in the text, where the next literal will not
  // match it.
  bool number(int64_t& value) {
    size_t p = pos_;
    const bool negative = p < text_.size() && text_[p] == '-';
    if (negative) ++p;
    const size_t digits = p;
    value = 0;
    // The cast matters because isdigit is undefined for negative char values.
    while (p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p])) &&
           p - digits < 9) {
      value = value * 10 + (text_[p++] - '0');
    }
    if (p == digits) return false;
    if (negative) value = -value;
    pos_ = p;
    return true;
  }

 private:
  const std::string& text_;
  size_t pos_ = 0;
};

// "<label>: %6.6d  stmp: %6.6d  x: %6.6d  y: %6.6d  ".
bool read_target_piece(LogReader& in, const std::string& label, Node& out) {
  int64_t site = 0, stmp = 0, x = 0, y = 0;
  // The chain stops at the first mismatch; out gets its members only when the whole piece matched.
  if (!(in.take(label + ": ") && in.number(site) && in.take("  stmp: ") && in.number(stmp) &&
        in.take("  x: ") && in.number(x) && in.take("  y: ") && in.number(y) && in.take("  "))) {
    return false;
  }
  out.add("site_index", Node::integer(site));
  out.add("stmp", Node::integer(stmp));
  out.add("cell_x", Node::integer(x));
  out.add("cell_y", Node::integer(y));
  return true;
}

// Adds members as it reads them, so a report that breaks off still shows its base and the targets
// before the break.
bool read_report(LogReader& in, Node& root) {
  int64_t base = 0, seed = 0;
  if (!(in.take("base: ") && in.number(base) && in.take("  "))) return false;
  root.add("base", Node::integer(base, "one-based: map point " + std::to_string(base - 1)));
  Node& targets = root.add("targets", Node::array());
  const char* const labels[3] = {"pnum", "snum", "tnum"};
  const char* const roles[3] = {"primary", "secondary", "tertiary"};
  for (int k = 0; k < 3; ++k) {
    Node& target = targets.push(Node::object());
    target.add("role", Node::string(roles[k]));
    if (!read_target_piece(in, labels[k], target)) return false;
  }
  if (!(in.take("seed: ") && in.number(seed) && in.take("\r\n"))) return false;
  root.add("seed", Node::integer(seed));
  return true;
}

}  // namespace

Result<Node> decode_run_log(const std::string& path) {
  MG_ASSIGN_OR_RETURN(const std::string text, read_whole_file(path));
  Node root = file_root(path, "run log");
  LogReader in(text);
  Node& failures = root.add("failed_primaries", Node::array());
  while (in.starts_with("              pnum: ")) {
    // Takes the blanks alone, because read_target_piece expects the label itself.
    in.take("              ");
    Node failure = Node::object();
    if (!read_target_piece(in, "pnum", failure) || !in.take(kFailedPrimaryEnd)) break;
    failures.push(std::move(failure));
  }
  if (in.at_end()) {
    root.add("mission", Node::boolean(false));
    // The note goes on the mission member added just above.
    if (text.empty()) root.members.back().value.note = "an empty log: no mission in this run";
    return root;
  }
  root.add("mission", Node::boolean(true));
  // Text left over after the seed line is a problem too.
  if (!read_report(in, root) || !in.at_end()) {
    add_problem(root, path + ": unexpected text at byte " + std::to_string(in.position()));
  }
  return root;
}

}  // namespace kit

}  // namespace mg
