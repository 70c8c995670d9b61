/*
 * Builds damaged variants of one file in memory, each a labelled copy of the whole directory
 * content. Both the binary and the text entry point start with the missing, empty and directory
 * variants, then add cuts. The binary one goes on to field values, swaps and random bytes; the
 * text one to replaced lines, other line ends and shorter line lists. Each case starts from the
 * unchanged base, so damages never pile up from one case to the next.
 */
#include "world_damage.h"

#include <algorithm>

#include "support/world_files.h"

namespace mg {

namespace {

Damage with_file(const DirectoryContent& base, const std::string& name, std::string bytes,
                 std::string label) {
  Damage damage{name + ": " + std::move(label), base};
  damage.content.files[name] = std::move(bytes);
  return damage;
}

// Cuts fall at each boundary, one byte past it and midway to the next one, where there is room.
// Boundaries 0, 2, 4 in a 10-byte file give cuts at 0, 1, 2, 3, 4, 5, 7 and 9.
void add_truncations(std::vector<Damage>& out, const DirectoryContent& base,
                     const std::string& name, std::vector<size_t> boundaries) {
  const std::string& bytes = base.files.at(name);
  // The file size closes the last section; sorting then keeps every cut below that size, so no
  // case is the whole file.
  boundaries.push_back(bytes.size());
  std::sort(boundaries.begin(), boundaries.end());
  // A set, because repeated boundaries and the final size - 1 cut may name the same length twice.
  std::set<size_t> cuts;
  for (size_t i = 0; i + 1 < boundaries.size(); ++i) {
    const size_t at = boundaries[i];
    const size_t next = boundaries[i + 1];
    if (at >= bytes.size()) continue;
    cuts.insert(at);
    if (at + 1 < next) cuts.insert(at + 1);
    if (at + 2 < next) cuts.insert((at + next) / 2);
  }
  if (!bytes.empty()) cuts.insert(bytes.size() - 1);
  for (size_t cut : cuts) {
    out.push_back(
        with_file(base, name, bytes.substr(0, cut), "cut to " + std::to_string(cut) + " bytes"));
  }
}

void add_field_values(std::vector<Damage>& out, const DirectoryContent& base,
                      const std::string& name, const std::vector<FieldValues>& fields) {
  const std::string& bytes = base.files.at(name);
  for (const FieldValues& field : fields) {
    // A shorter file simply gets fewer cases: a word that does not fit whole is skipped.
    if (field.offset + 2 > bytes.size()) continue;
    for (int value : field.values) {
      // The cast keeps the low 16 bits, so 0xFF00 is stored as -256 while the label shows 65280.
      out.push_back(with_file(
          base, name, with_word(bytes, field.offset, static_cast<int16_t>(value)),
          "word at " + std::to_string(field.offset) + " set to " + std::to_string(value)));
    }
  }
}

void add_swaps(std::vector<Damage>& out, const DirectoryContent& base, const std::string& name,
               const std::vector<FileLayout::Swap>& swaps) {
  const std::string& bytes = base.files.at(name);
  for (const FileLayout::Swap& swap : swaps) {
    // Both records must lie inside the file. They must not overlap either, as swap_ranges
    // requires.
    if (std::max(swap.a, swap.b) + swap.length > bytes.size()) continue;
    std::string swapped = bytes;
    std::swap_ranges(swapped.begin() + static_cast<long>(swap.a),
                     swapped.begin() + static_cast<long>(swap.a + swap.length),
                     swapped.begin() + static_cast<long>(swap.b));
    out.push_back(with_file(
        base, name, swapped,
        "records at " + std::to_string(swap.a) + " and " + std::to_string(swap.b) + " swapped"));
  }
}

void add_random_bytes(std::vector<Damage>& out, const DirectoryContent& base,
                      const std::string& name, size_t span, int cases, std::mt19937& rng) {
  const std::string& bytes = base.files.at(name);
  // An empty file has no offset to draw, and span - 1 below would wrap around.
  if (bytes.empty()) return;
  // A span of 0 stands for the whole file; a larger one than the file is clamped.
  if (span == 0 || span > bytes.size()) span = bytes.size();
  std::uniform_int_distribution<size_t> offset(0, span - 1);
  std::uniform_int_distribution<int> count(1, 8);
  std::uniform_int_distribution<int> value(0, 255);
  for (int c = 0; c < cases; ++c) {
    std::string damaged = bytes;
    std::string label = "bytes";
    // One to eight writes per case. An offset may come up twice; the later byte wins and the label
    // lists both in order.
    for (int n = count(rng); n > 0; --n) {
      const size_t at = offset(rng);
      const int byte = value(rng);
      damaged[at] = static_cast<char>(byte);
      label += " " + std::to_string(at) + "=" + std::to_string(byte);
    }
    out.push_back(with_file(base, name, damaged, label));
  }
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // Text after the last CRLF counts as a line, but a closing CRLF adds no empty one.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The end also follows the last line, so a text that lacked a final line end gains one.
std::string join_lines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

}  // namespace

std::vector<int> count_values(int capacity) {
  return {0, -1, capacity, capacity + 1};
}

std::vector<Damage> damage_presence(const DirectoryContent& base, const std::string& name) {
  std::vector<Damage> out;
  Damage removed{name + ": removed", base};
  removed.content.files.erase(name);
  out.push_back(removed);
  out.push_back(with_file(base, name, "", "empty"));
  Damage directory{name + ": a directory in its place", base};
  // The file entry has to go first, since a name cannot be both a file and a directory when the
  // content is laid out.
  directory.content.files.erase(name);
  directory.content.directories.insert(name);
  out.push_back(directory);
  return out;
}

std::vector<Damage> damage_binary_file(const DirectoryContent& base, const std::string& name,
                                       const FileLayout& layout, int random_cases,
                                       std::mt19937& rng) {
  std::vector<Damage> out = damage_presence(base, name);
  add_truncations(out, base, name, layout.boundaries);
  add_field_values(out, base, name, layout.fields);
  add_swaps(out, base, name, layout.swaps);
  // The sole step that draws from rng, so the cases depend on the state the caller passes in.
  add_random_bytes(out, base, name, layout.random_span, random_cases, rng);
  return out;
}

std::vector<Damage> damage_text_file(const DirectoryContent& base, const std::string& name,
                                     const std::vector<std::string>& replacements) {
  std::vector<Damage> out = damage_presence(base, name);
  const std::string& text = base.files.at(name);
  std::vector<size_t> line_starts = {0};
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
    // Two boundaries per line end: one between CR and LF, so a cut leaves a lone CR, and one at
    // the next line's start.
    line_starts.push_back(at + 1);
    line_starts.push_back(at + 2);
  }
  add_truncations(out, base, name, line_starts);
  const std::vector<std::string> lines = split_lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    for (const std::string& replacement : replacements) {
      std::vector<std::string> changed = lines;
      changed[i] = replacement;
      // Line numbers in labels count from 0, and 12 characters of the replacement keep a very long
      // one readable.
      out.push_back(
          with_file(base, name, join_lines(changed, "\r\n"),
                    "line " + std::to_string(i) + " \"" + replacement.substr(0, 12) + "\""));
    }
  }
  out.push_back(with_file(base, name, join_lines(lines, "\n"), "LF line ends"));
  out.push_back(with_file(base, name, join_lines(lines, "\r"), "CR line ends"));
  // Keeps the first line, the first three, and all but the last; the text needs at least three
  // lines for this.
  for (size_t keep : {size_t{1}, size_t{3}, lines.size() - 1}) {
    out.push_back(with_file(
        base, name,
        join_lines(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(keep)),
                   "\r\n"),
        std::to_string(keep) + " lines"));
  }
  return out;
}

}  // namespace mg
