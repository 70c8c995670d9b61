// A YAML document as libyaml parses it, held as a flat tree of nodes that
// remember where they stand in the file, so that every refusal can name
// FILE:LINE:COLUMN.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/status.h"

namespace mg {

namespace kit {

struct YamlNode {
  enum Kind { kScalar, kSequence, kMapping };
  Kind kind = kScalar;
  std::string text;                        // a scalar's characters, UTF-8
  bool plain = false;                      // a scalar written without quotes
  std::vector<int> items;                  // a sequence's nodes
  std::vector<std::pair<int, int>> pairs;  // a mapping's key and value nodes
  int line = 0;                            // from 1
  int column = 0;                          // from 1
};

class YamlTree {
 public:
  const YamlNode& node(int index) const { return nodes_[static_cast<size_t>(index)]; }
  int root() const { return 0; }
  const std::string& file() const { return file_; }
  // "FILE:LINE:COLUMN: what" at the node.
  std::string where(int index, const std::string& what) const;
  // The failure of that line, printed whole.
  Failure failure_at(int index, const std::string& what) const;

  // One document, with no aliases (a world file has no need of them, and
  // they would let a short file stand for a huge one); fails with the
  // position of the first problem, exit code 1.
  static Result<YamlTree> parse(const std::string& text, const std::string& file);

 private:
  std::string file_;
  std::vector<YamlNode> nodes_;
};

}  // namespace kit

}  // namespace mg
