// YAML text written by hand, since comments are half of what it is for:
// scalars always in a form libyaml reads back as the same characters.
#pragma once

#include <string>
#include <string_view>

namespace mg {

namespace kit {

// Lines of YAML with their comments lined up after the values.
class YamlText {
 public:
  void line(int indent, const std::string& text, const std::string& comment = "");
  void comment(int indent, const std::string& text);
  void blank() { text_ += "\n"; }
  std::string take() { return std::move(text_); }

 private:
  static constexpr size_t kCommentColumn = 44;
  std::string text_;
};

// A double-quoted string whose characters are the bytes: printable ASCII as
// it is, everything else escaped (\r, \n, \t, \xNN, \", \\).
std::string yaml_quoted(std::string_view bytes);

// The bytes as hexadecimal pairs in a double-quoted string, 16 to a line;
// continuation lines start at indent blanks (blanks between the pairs do
// not count when it is read).
std::string yaml_hex(std::string_view bytes, int indent);

}  // namespace kit

}  // namespace mg
