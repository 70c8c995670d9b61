// A small JSON reader for tests that check what a tool prints for scripts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mg {

struct JsonValue {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = kNull;
  bool flag = false;
  int64_t number = 0;  // integers only: the tools print no fractions
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  // Members by key and items by index; a missing one is a test failure.
  const JsonValue& operator[](const std::string& key) const;
  const JsonValue& operator[](size_t index) const;
};

// Nothing when the text is not one well-formed JSON document.
std::optional<JsonValue> parse_json(const std::string& text);

}  // namespace mg
