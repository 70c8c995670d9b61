/*
 * Reads JSON text by recursive descent into a tree of JsonValue. One position moves forward
 * through the text: parse looks at the next character and hands over to the reader for that kind,
 * which comes back to parse for nested values. A false from a reader ends the whole parse, so
 * half-filled values do not reach the caller. The index operators report a bad lookup as a test
 * failure and still return a value.
 */
#include "support/json_value.h"

#include <gtest/gtest.h>

#include <cctype>

namespace mg {

namespace {

class JsonParser {
 public:
  explicit JsonParser(const std::string& text) : text_(text) {}

  std::optional<JsonValue> document() {
    JsonValue value;
    if (!parse(value)) return std::nullopt;
    skip_blanks();
    // Blanks may follow the value; anything else means the text is not one document.
    if (pos_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void skip_blanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool take(char c) {
    skip_blanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Moves only on a match, so parse can try one literal after another; it skips no blanks itself.
  bool word(const char* literal) {
    const std::string w = literal;
    if (text_.compare(pos_, w.size(), w) != 0) return false;
    pos_ += w.size();
    return true;
  }
  bool string(std::string& out) {
    if (!take('"')) return false;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c == '\\') {
        if (pos_ >= text_.size()) return false;
        const char e = text_[pos_++];
        if (e == 'u') {
          if (pos_ + 4 > text_.size()) return false;
          c = static_cast<char>(std::stoi(text_.substr(pos_, 4), nullptr, 16));
          pos_ += 4;
        } else if (e == 'n') {
          c = '\n';
        } else if (e == '"' || e == '\\' || e == '/') {
          c = e;
        } else {
          return false;
        }
      }
      out += c;
    }
    // Fails when the text ran out before a closing quote.
    return take('"');
  }
  bool parse(JsonValue& value) {
    skip_blanks();
    if (pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    if (c == '{') return object(value);
    if (c == '[') return array(value);
    if (c == '"') {
      value.kind = JsonValue::kString;
      return string(value.text);
    }
    if (word("true") || word("false")) {
      value.kind = JsonValue::kBool;
      // The position is just past the word: true ends in "ue", false in "se".
      value.flag = text_[pos_ - 1] == 'e' && text_[pos_ - 2] == 'u';
      return true;
    }
    if (word("null")) return true;
    return number(value);
  }
  bool number(JsonValue& value) {
    const size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    // Refuses a lone minus and, as no digit was read, a character that starts no value. A fraction
    // stops at its point: 1.5 reads as 1, and the caller then refuses the rest.
    if (pos_ == start || (pos_ == start + 1 && text_[start] == '-')) return false;
    value.kind = JsonValue::kNumber;
    value.number = std::stoll(text_.substr(start, pos_ - start));
    return true;
  }
  bool array(JsonValue& value) {
    value.kind = JsonValue::kArray;
    take('[');
    if (take(']')) return true;
    do {
      value.items.emplace_back();
      // A value must follow each comma: in [1,] parse meets the bracket, number finds no digit and
      // the array is refused.
      if (!parse(value.items.back())) return false;
    } while (take(','));
    return take(']');
  }
  bool object(JsonValue& value) {
    value.kind = JsonValue::kObject;
    take('{');
    if (take('}')) return true;
    do {
      std::string key;
      // The member is created only once its key and colon have been read.
      if (!string(key) || !take(':') || !parse(value.members[key])) return false;
    } while (take(','));
    return take('}');
  }

  const std::string& text_;
  size_t pos_ = 0;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const {
  // Static, so the returned reference stays valid; its kind is kNull, and a chained lookup on it
  // fails the same way instead of crashing.
  static const JsonValue missing;
  const auto found = members.find(key);
  if (found == members.end()) {
    ADD_FAILURE() << "no member " << key;
    return missing;
  }
  return found->second;
}

const JsonValue& JsonValue::operator[](size_t index) const {
  static const JsonValue missing;
  if (index >= items.size()) {
    ADD_FAILURE() << "no item " << index;
    return missing;
  }
  return items[index];
}

std::optional<JsonValue> parse_json(const std::string& text) {
  return JsonParser(text).document();
}

}  // namespace mg
