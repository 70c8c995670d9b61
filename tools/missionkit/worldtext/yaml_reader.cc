/*
 * Turns the untyped nodes of a parsed YAML tree into checked values, through a reader that carries
 * one failure slot and a list of notes. A section is usually read from the outside in: mapping()
 * or sequence() checks the shape and hands back node indices, and those go to number(), boolean(),
 * hex_bytes() or byte_text() for conversion. A refused value comes back as zero, false, empty or
 * -1 and leaves its position in the failure slot, so results mean nothing until failed() has been
 * checked.
 */
#include "missionkit/worldtext/yaml_reader.h"

#include <cerrno>
#include <cstdlib>

#include "missionkit/kit/failures.h"
#include "missionkit/worldtext/yaml_writer.h"

namespace mg {

namespace kit {

namespace {

// The digit's value in base 16, or -1; a caller reading decimal must itself refuse 10 to 15.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of "[+-]digits" or "[+-]0xhex", or nothing.
std::optional<long long> parse_number(const std::string& text) {
  size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
  int base = 10;
  if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
    base = 16;
    at += 2;
  }
  // Refuses a bare sign or a bare "0x". Twelve digits reach at most 2^48 - 1 even in hexadecimal,
  // so the loop cannot overflow; leading zeros count towards the twelve.
  if (at >= text.size() || text.size() - at > 12) return std::nullopt;
  long long value = 0;
  for (size_t i = at; i < text.size(); ++i) {
    const int digit = hex_digit(text[i]);
    // The base test stops "1a" without its 0x. A leading zero does not mean octal: "010" is 10.
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * base + digit;
  }
  return negative ? -value : value;
}

// Text of the file in a message, quoted: escaped, so that the message stays
// one line, and cut short, so that it stays readable.
std::string shown(const std::string& text) {
  constexpr size_t kShown = 40;
  return text.size() <= kShown ? yaml_quoted(text) : yaml_quoted(text.substr(0, kShown)) + "...";
}

}  // namespace

int YamlMapping::get(const std::string& key) const {
  for (const auto& [name, value] : values_) {
    if (name == key) return value;
  }
  return -1;
}

void YamlReader::fail(int node, const std::string& what) {
  // Later problems may only follow from the zero value an earlier one left behind, so they must
  // not replace it.
  if (!failure_) failure_ = tree_.failure_at(node, what);
}

void YamlReader::note(int node, const std::string& what) {
  notes_.push_back(tree_.where(node, "note: " + what));
}

YamlMapping YamlReader::mapping(int node, std::initializer_list<const char*> keys,
                                const std::string& what) {
  YamlMapping mapping;
  const YamlNode& at = tree_.node(node);
  if (at.kind != YamlNode::kMapping) {
    fail(node, what + " must be a mapping of keys to values");
    // The empty mapping makes each key look absent, so callers can go on reading it.
    return mapping;
  }
  for (const auto& [key, value] : at.pairs) {
    const YamlNode& name = tree_.node(key);
    bool known = false;
    // A key that is itself a list or mapping matches nothing and is refused as unknown.
    for (const char* allowed : keys)
      known = known || (name.kind == YamlNode::kScalar && name.text == allowed);
    if (!known) {
      std::string list;
      for (const char* allowed : keys) list += std::string(list.empty() ? "" : ", ") + allowed;
      fail(key, "unknown key " + shown(name.text) + " in " + what + " (its keys are " + list + ")");
      continue;
    }
    if (mapping.has(name.text)) {
      fail(key, "key " + shown(name.text) + " given twice in " + what);
      // The first value given for a key stays.
      continue;
    }
    mapping.values_.emplace_back(name.text, value);
  }
  return mapping;
}

int YamlReader::required(const YamlMapping& mapping, int node, const std::string& key,
                         const std::string& what) {
  const int value = mapping.get(key);
  // Reported at the mapping's own position, since an absent key has none.
  if (value < 0) fail(node, what + " needs the key \"" + key + "\"");
  return value;
}

std::vector<int> YamlReader::sequence(int node, const std::string& what) {
  const YamlNode& at = tree_.node(node);
  if (at.kind != YamlNode::kSequence) {
    fail(node, what + " must be a list");
    return {};
  }
  return at.items;
}

// The pointer leads into the tree, which must outlive its use; null means the failure is already
// recorded.
const YamlNode* YamlReader::scalar(int node, const std::string& what) {
  const YamlNode& at = tree_.node(node);
  if (at.kind != YamlNode::kScalar) {
    fail(node, what + " must be a single value, not a " +
                   (at.kind == YamlNode::kMapping ? "mapping" : "list"));
    return nullptr;
  }
  return &at;
}

long YamlReader::number(int node, long low, long high, const std::string& what) {
  const YamlNode* at = scalar(node, what);
  if (at == nullptr) return 0;
  const std::optional<long long> value = parse_number(at->text);
  if (!value) {
    fail(node, what + " must be a whole number, not " + shown(at->text));
    return 0;
  }
  // Compared as long long, before narrowing to long. The 0 returned on refusal may itself lie
  // below low, so it is no proof of a value in range.
  if (*value < low || *value > high) {
    fail(node, what + " is " + at->text + ", outside " + std::to_string(low) + " to " +
                   std::to_string(high) + ", what its field holds");
    return 0;
  }
  return static_cast<long>(*value);
}

bool YamlReader::boolean(int node, const std::string& what) {
  const YamlNode* at = scalar(node, what);
  if (at == nullptr) return false;
  if (at->text == "true") return true;
  if (at->text != "false") fail(node, what + " must be true or false, not " + shown(at->text));
  return false;
}

std::string YamlReader::hex_bytes(int node, const std::string& what) {
  const YamlNode* at = scalar(node, what);
  if (at == nullptr) return {};
  std::string bytes;
  // The first digit of a pair still waiting for its second, or -1. It survives blanks, so "4 1" is
  // the one byte 0x41.
  int high = -1;
  for (char c : at->text) {
    if (is_blank(c)) continue;
    const int digit = hex_digit(c);
    if (digit < 0) {
      fail(node,
           what + " must be hexadecimal digits, two a byte; it holds " + shown(std::string(1, c)));
      return {};
    }
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0) fail(node, what + " holds an odd number of hexadecimal digits");
  return bytes;
}

// libyaml gives UTF-8; each character stands for the byte of its number.
std::string YamlReader::byte_text(int node, const std::string& what) {
  const YamlNode* at = scalar(node, what);
  if (at == nullptr) return {};
  std::string bytes;
  const std::string& text = at->text;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
      // Lead bytes C2 and C3 cover U+0080 to U+00FF: C3 A9 gives 3 << 6 | 0x29 = 0xE9. The ++i
      // consumes the second byte.
      bytes.push_back(static_cast<char>(((c & 0x03) << 6) | (text[++i] & 0x3F)));
    } else {
      fail(node, what +
                     " holds a character beyond \\xFF; each character is one byte of the "
                     "file, so write other bytes as \\xNN");
      return {};
    }
  }
  return bytes;
}

long YamlReader::number_or(const YamlMapping& mapping, const std::string& key, long fallback,
                           long low, long high, const std::string& what) {
  const int node = mapping.get(key);
  // The fallback is returned without a range check, so it may lie outside low to high to mark an
  // absent key.
  return node < 0 ? fallback : number(node, low, high, what + "." + key);
}

}  // namespace kit

}  // namespace mg
