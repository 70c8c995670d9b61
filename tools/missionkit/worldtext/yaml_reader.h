// Typed reading of a YamlTree against a fixed set of keys: every value is
// checked against the width of the field it fills, and the first problem is
// kept as the one line import refuses with. Reading goes on after a problem
// with zero values, so callers check failed() once at the end.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "missionkit/worldtext/yaml_tree.h"

namespace mg {

namespace kit {

// A mapping's values by key; -1 for a key it does not hold.
class YamlMapping {
 public:
  int get(const std::string& key) const;
  bool has(const std::string& key) const { return get(key) >= 0; }

 private:
  friend class YamlReader;
  std::vector<std::pair<std::string, int>> values_;
};

class YamlReader {
 public:
  explicit YamlReader(const YamlTree& tree) : tree_(tree) {}

  bool failed() const { return failure_.has_value(); }
  Failure failure() const { return *failure_; }
  const YamlTree& tree() const { return tree_; }
  // Keeps the first problem only.
  void fail(int node, const std::string& what);
  // A value the files hold but the generator uses badly: accepted, told on
  // standard error.
  void note(int node, const std::string& what);
  const std::vector<std::string>& notes() const { return notes_; }

  // The keys must be among those given, each once.
  YamlMapping mapping(int node, std::initializer_list<const char*> keys, const std::string& what);
  // The value of a key the mapping must hold, or -1 after failing.
  int required(const YamlMapping& mapping, int node, const std::string& key,
               const std::string& what);
  std::vector<int> sequence(int node, const std::string& what);
  // Decimal, or hexadecimal after 0x, with an optional sign.
  long number(int node, long low, long high, const std::string& what);
  bool boolean(int node, const std::string& what);
  // Hexadecimal digits, two a byte; blanks between them do not count.
  std::string hex_bytes(int node, const std::string& what);
  // A string whose characters are bytes: U+0000 to U+00FF.
  std::string byte_text(int node, const std::string& what);

  // The value of an optional key, or the fallback.
  long number_or(const YamlMapping& mapping, const std::string& key, long fallback, long low,
                 long high, const std::string& what);

 private:
  const YamlNode* scalar(int node, const std::string& what);

  const YamlTree& tree_;
  std::optional<Failure> failure_;
  std::vector<std::string> notes_;
};

}  // namespace kit

}  // namespace mg
