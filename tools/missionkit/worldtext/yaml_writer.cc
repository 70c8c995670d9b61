/*
 * Produces YAML text piece by piece. YamlText gathers finished lines, while yaml_quoted and
 * yaml_hex make the scalars that callers put into them, in forms that YamlReader::byte_text and
 * hex_bytes turn back into the same bytes.
 */
#include "missionkit/worldtext/yaml_writer.h"

#include <cstdio>

namespace mg {

namespace kit {

void YamlText::line(int indent, const std::string& text, const std::string& comment) {
  std::string out = std::string(static_cast<size_t>(indent), ' ') + text;
  if (!comment.empty()) {
    // Short text is padded so that comments line up; text of 44 characters or more is never cut.
    // YAML needs a blank before "#", hence the two blanks added when the text doesn't end in one.
    if (out.size() < kCommentColumn) out.resize(kCommentColumn, ' ');
    out += (out.back() == ' ' ? "# " : "  # ") + comment;
  }
  text_ += out + "\n";
}

void YamlText::comment(int indent, const std::string& text) {
  text_ += std::string(static_cast<size_t>(indent), ' ') + "# " + text + "\n";
}

std::string yaml_quoted(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else if (c == '\r' || c == '\n' || c == '\t') {
      out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : "\\t";
    } else {
      // Room for the backslash, x, two digits and the closing zero.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    }
  }
  return out + "\"";
}

std::string yaml_hex(std::string_view bytes, int indent) {
  constexpr size_t kPerLine = 16;
  std::string out = "\"";
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The separator goes before each byte but the first, so the 17th starts a new line. YAML folds
    // that break into a blank, which hex_bytes skips.
    if (i > 0)
      out += i % kPerLine == 0 ? "\n" + std::string(static_cast<size_t>(indent), ' ') : " ";
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(bytes[i]));
    out += pair;
  }
  return out + "\"";
}

}  // namespace kit

}  // namespace mg
