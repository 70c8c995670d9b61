/*
 * Builds a YamlTree from libyaml's stream of events. Nodes go into one vector in the order they
 * start and refer to each other by index, so the first node is the root. While parsing, two stacks
 * of equal height track the open collections and the pending key of each; a new node is attached
 * to the collection on top. The first problem ends the parse with a Failure that carries its
 * position.
 */
#include "missionkit/worldtext/yaml_tree.h"

#include <yaml.h>

#include <memory>

namespace mg {

namespace kit {

namespace {

// Frees the parser on each way out of parse(), early failures included. Copying is barred because
// two handles would delete the same parser's buffers.
struct ParserHandle {
  yaml_parser_t parser;
  ParserHandle() { yaml_parser_initialize(&parser); }
  ~ParserHandle() { yaml_parser_delete(&parser); }
  ParserHandle(const ParserHandle&) = delete;
  ParserHandle& operator=(const ParserHandle&) = delete;
};

// Made afresh for each turn of the loop, so an event's memory is freed before the next is read;
// whatever a node keeps must be copied out first.
struct EventHandle {
  yaml_event_t event{};
  ~EventHandle() { yaml_event_delete(&event); }
};

// libyaml counts lines and columns from 0, while messages count from 1.
std::string position(const std::string& file, const yaml_mark_t& mark) {
  return file + ":" + std::to_string(mark.line + 1) + ":" + std::to_string(mark.column + 1);
}

}  // namespace

std::string YamlTree::where(int index, const std::string& what) const {
  const YamlNode& at = node(index);
  return file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + what;
}

// Built from the parser's events with a stack of the open collections, so
// that no depth of nesting recurses.
Result<YamlTree> YamlTree::parse(const std::string& text, const std::string& file) {
  YamlTree tree;
  tree.file_ = file;
  ParserHandle handle;
  yaml_parser_set_input_string(&handle.parser, reinterpret_cast<const unsigned char*>(text.data()),
                               text.size());
  std::vector<int> open;  // collections not yet ended
  std::vector<int> keys;  // per open mapping: its pending key, or -1
  int documents = 0;
  for (;;) {
    EventHandle event;
    if (!yaml_parser_parse(&handle.parser, &event.event)) {
      const yaml_parser_t& parser = handle.parser;
      return Failure{position(file, parser.problem_mark) + ": " +
                         (parser.problem ? parser.problem : "not YAML") +
                         (parser.context ? std::string(" ") + parser.context : ""),
                     KeyWait::kNo, 1};
    }
    const yaml_event_t& e = event.event;
    const yaml_mark_t& mark = e.start_mark;
    if (e.type == YAML_STREAM_END_EVENT) break;
    // The counter moves only on a document start, as && stops before it for other events.
    if (e.type == YAML_DOCUMENT_START_EVENT && ++documents > 1) {
      return Failure{position(file, mark) + ": a second document: a world file holds one",
                     KeyWait::kNo, 1};
    }
    if (e.type == YAML_ALIAS_EVENT) {
      return Failure{position(file, mark) + ": an alias: a world file spells every value out",
                     KeyWait::kNo, 1};
    }
    if (e.type == YAML_SEQUENCE_END_EVENT || e.type == YAML_MAPPING_END_EVENT) {
      // Both stacks shrink together, just as they grow together below; libyaml matches each end
      // with a start, so neither is empty here.
      open.pop_back();
      keys.pop_back();
      continue;
    }
    if (e.type != YAML_SCALAR_EVENT && e.type != YAML_SEQUENCE_START_EVENT &&
        e.type != YAML_MAPPING_START_EVENT) {
      continue;
    }
    YamlNode added;
    added.line = static_cast<int>(mark.line) + 1;
    added.column = static_cast<int>(mark.column) + 1;
    if (e.type == YAML_SCALAR_EVENT) {
      // Copied by length, since an escaped "\x00" may put a zero byte inside the scalar.
      added.text.assign(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length);
      added.plain = e.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
    } else {
      added.kind = e.type == YAML_SEQUENCE_START_EVENT ? YamlNode::kSequence : YamlNode::kMapping;
    }
    const int index = static_cast<int>(tree.nodes_.size());
    tree.nodes_.push_back(std::move(added));
    if (!open.empty()) {
      // Taken after the push_back above, which may move the nodes and would leave an earlier
      // reference dangling.
      YamlNode& parent = tree.nodes_[static_cast<size_t>(open.back())];
      if (parent.kind == YamlNode::kSequence) {
        parent.items.push_back(index);
      } else if (keys.back() < 0) {
        // Children of a mapping come by turns as key and value. For {a: 1}, the node of "a" waits
        // here; the node of "1" then completes the pair and sets the slot back to -1.
        keys.back() = index;
      } else {
        parent.pairs.emplace_back(keys.back(), index);
        keys.back() = -1;
      }
    }
    // Opened only after being attached above; the other way round, the collection would become its
    // own parent.
    if (e.type != YAML_SCALAR_EVENT) {
      open.push_back(index);
      keys.push_back(-1);
    }
  }
  // Text of nothing but comments also ends here, so a tree returned with success has a root.
  if (tree.nodes_.empty()) {
    return Failure{file + ":1:1: no document: the file is empty", KeyWait::kNo, 1};
  }
  return tree;
}

}  // namespace kit

}  // namespace mg
