#include "missionkit/worldtext/yaml_tree.h"

#include <yaml.h>

#include <algorithm>
#include <memory>

#include "missionkit/kit/failures.h"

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

// A world file is about six levels deep; the limit is met as the events
// arrive, before the parser's own work grows with the depth.
constexpr size_t kMaxNesting = 32;
// The most values a world's YAML holds is under a million (a range file of
// 2047 rows of alternating cells); the limit bounds the tree's memory.
constexpr size_t kMaxNodes = size_t{1} << 21;

// libyaml counts lines and columns from 0, while messages count from 1.
std::string position(const std::string& file, const yaml_mark_t& mark) {
  return file + ":" + std::to_string(mark.line + 1) + ":" + std::to_string(mark.column + 1);
}

Failure refusal(const std::string& file, const yaml_mark_t& mark, const std::string& what) {
  return whole_line_failure(file, position(file, mark) + ": " + what);
}

// The byte the mark stands on: its column counts characters.
size_t byte_at(const std::string& text, const yaml_mark_t& mark) {
  size_t at = 0;
  for (size_t line = 0; line < mark.line && at < text.size(); ++at) {
    if (text[at] == '\n') ++line;
  }
  for (size_t column = 0; column < mark.column && at < text.size(); ++column) {
    do {
      ++at;
    } while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  }
  return at;
}

// The parser's problem in one line; where its own words do not say what is
// wrong, the line says it: a tab, a quote never closed, a byte not UTF-8.
Failure parse_problem(const std::string& file, const std::string& text,
                      const yaml_parser_t& parser) {
  const std::string context = parser.context ? parser.context : "";
  if (context.find("quoted scalar") != std::string::npos) {
    return refusal(file, parser.context_mark,
                   "this quote is never closed (a text in quotes ends at the same quote)");
  }
  const size_t at = byte_at(text, parser.problem_mark);
  if (parser.error == YAML_READER_ERROR) {
    // The reader gives only an offset, of the byte that ended a sequence
    // early when it began well: the line points at the sequence's start.
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t start = std::min(parser.problem_offset, text.size());
    for (int back = 0; back < 3 && start > 0 && start < text.size() &&
                       (byte(start) & 0xC0) != 0xC0 && byte(start - 1) >= 0x80;
         ++back) {
      --start;
    }
    yaml_mark_t mark{};
    for (size_t i = 0; i < start; ++i) {
      if (text[i] == '\n') {
        ++mark.line;
        mark.column = 0;
      } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        ++mark.column;
      }
    }
    return refusal(file, mark,
                   "a byte that is not UTF-8: the file is UTF-8, and a byte beyond ASCII is "
                   "written \\xNN in a text in double quotes");
  }
  if (at < text.size() && text[at] == '\t') {
    return refusal(file, parser.problem_mark, "a tab: YAML indents and separates with spaces only");
  }
  return refusal(file, parser.problem_mark,
                 std::string(parser.problem ? parser.problem : "not YAML") +
                     (context.empty() ? "" : " " + context));
}

}  // namespace

std::string YamlTree::where(int index, const std::string& what) const {
  const YamlNode& at = node(index);
  return file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + what;
}

Failure YamlTree::failure_at(int index, const std::string& what) const {
  return whole_line_failure(file_, where(index, what));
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
      return parse_problem(file, text, handle.parser);
    }
    const yaml_event_t& e = event.event;
    const yaml_mark_t& mark = e.start_mark;
    if (e.type == YAML_STREAM_END_EVENT) break;
    if (e.type == YAML_DOCUMENT_START_EVENT && ++documents > 1) {
      return whole_line_failure(
          file, position(file, mark) + ": a second document: a world file holds one");
    }
    if (e.type == YAML_ALIAS_EVENT) {
      return whole_line_failure(
          file, position(file, mark) + ": an alias: a world file spells every value out");
    }
    if (e.type == YAML_SEQUENCE_END_EVENT || e.type == YAML_MAPPING_END_EVENT) {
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
      added.text.assign(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length);
      added.plain = e.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
    } else {
      added.kind = e.type == YAML_SEQUENCE_START_EVENT ? YamlNode::kSequence : YamlNode::kMapping;
    }
    if (tree.nodes_.size() == kMaxNodes) {
      return refusal(
          file, mark,
          "more than " + std::to_string(kMaxNodes) + " values; a world file holds fewer");
    }
    const int index = static_cast<int>(tree.nodes_.size());
    tree.nodes_.push_back(std::move(added));
    if (!open.empty()) {
      YamlNode& parent = tree.nodes_[static_cast<size_t>(open.back())];
      if (parent.kind == YamlNode::kSequence) {
        parent.items.push_back(index);
      } else if (keys.back() < 0) {
        keys.back() = index;
      } else {
        parent.pairs.emplace_back(keys.back(), index);
        keys.back() = -1;
      }
    }
    if (e.type != YAML_SCALAR_EVENT) {
      if (open.size() == kMaxNesting) {
        return refusal(file, mark,
                       "nested " + std::to_string(kMaxNesting + 1) +
                           " levels deep; a world file needs only a few");
      }
      open.push_back(index);
      keys.push_back(-1);
    }
  }
  if (tree.nodes_.empty()) {
    return whole_line_failure(file, file + ":1:1: no document: the file is empty");
  }
  return tree;
}

}  // namespace kit

}  // namespace mg
