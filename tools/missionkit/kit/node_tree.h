// The decoded content of a file as a tree of named fields, printed either as
// indented text for people or as JSON for scripts, so every decoder is written
// once for both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mg {

namespace kit {

struct NodeMember;

struct Node {
  enum Kind { kBool, kInt, kText, kBytes, kArray, kObject };

  Kind kind = kObject;
  bool flag = false;
  int64_t number = 0;
  std::string text;  // kText: the characters; kBytes: the raw bytes
  std::vector<Node> items;
  std::vector<NodeMember> members;
  // A reading aid shown after the value in text output only: JSON carries
  // every fact a note states as a field of its own.
  std::string note;
  // How an object or array reads in text on one line, in place of its members.
  std::string text_line;
  // Data too bulky to read as text (a whole map) goes to JSON only.
  bool json_only = false;

  static Node boolean(bool value);
  static Node integer(int64_t value, std::string note = {});
  static Node string(std::string value, std::string note = {});
  static Node bytes(std::string_view value, std::string note = {});
  static Node array();
  static Node object();

  // Appends a member to an object or an item to an array; returns the added node.
  Node& add(std::string key, Node value);
  Node& push(Node value);
};

struct NodeMember {
  std::string key;
  Node value;
};

// Appends the members of from to into; into takes from's one-line text.
void append_members(Node& into, Node from);

// "name: value" lines, nested members indented by two spaces.
std::string to_text(const Node& node);

// One JSON document, bytes of strings taken as Latin-1 so the output is valid UTF-8.
std::string to_json(const Node& node);

// "0x%04X".
std::string hex_word(uint16_t value);

// The bytes as two hex digits each, a blank between ("0A FF 00").
std::string spaced_hex(std::string_view bytes);

}  // namespace kit

}  // namespace mg
