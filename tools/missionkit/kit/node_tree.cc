/*
 * Builds trees of decoded fields and prints them as indented text or as JSON. Decoders make nodes
 * with the static functions of Node and join them with add and push. to_text sends the root's
 * members through write_member, which asks inline_text for a one-line form and falls back to an
 * indented block; an empty string from inline_text means there is no such form. to_json walks the
 * same tree through write_json, which takes no notice of note, text_line or json_only.
 */
#include "missionkit/kit/node_tree.h"

#include <cstdio>

namespace mg {

namespace kit {

namespace {

constexpr size_t kLineWidth = 100;

bool is_scalar(const Node& node) {
  return node.kind != Node::kArray && node.kind != Node::kObject;
}

// Printable ASCII as it stands, quotes and backslashes escaped, every other
// byte in the escape form given (e.g. "\\x%02X").
std::string escaped_text(const std::string& text, const char* escape_format) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, escape_format, c);
      out += escape;
    }
  }
  return out + "\"";
}

std::string quoted_text(const std::string& text) {
  return escaped_text(text, "\\x%02X");
}

}  // namespace

std::string spaced_hex(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char pair[4];
    // Once a byte is written out is no longer empty, so each pair but the first gets a blank
    // before it.
    std::snprintf(pair, sizeof pair, "%s%02X", out.empty() ? "" : " ", c);
    out += pair;
  }
  return out;
}

namespace {

std::string scalar_text(const Node& node) {
  switch (node.kind) {
    case Node::kBool:
      return node.flag ? "yes" : "no";
    case Node::kInt:
      return std::to_string(node.number);
    case Node::kText:
      return quoted_text(node.text);
    case Node::kBytes:
      // "(none)" also keeps the result from being empty, which the callers of inline_text would
      // take for no one-line form.
      return node.text.empty() ? "(none)" : spaced_hex(node.text);
    default:
      return {};
  }
}

std::string with_note(std::string text, const Node& node) {
  return node.note.empty() ? text : text + " (" + node.note + ")";
}

// The node on one line, or empty when it has no short one-line form.
std::string inline_text(const Node& node, bool braces) {
  // Scalars come out whatever their length; the width limit further down is for arrays and
  // objects.
  if (is_scalar(node)) return with_note(scalar_text(node), node);
  // A ready text_line wins over the members and is returned without the note or a width check.
  if (!node.text_line.empty()) return node.text_line;
  std::string out = node.kind == Node::kArray ? "[" : (braces ? "{" : "");
  bool first = true;
  if (node.kind == Node::kArray) {
    for (const Node& item : node.items) {
      // Items with a text line of their own read better one per line.
      if (!item.text_line.empty()) return {};
      const std::string part = inline_text(item, true);
      if (part.empty()) return {};
      out += (first ? "" : ", ") + part;
      first = false;
    }
  } else {
    for (const auto& [key, member] : node.members) {
      if (member.json_only) continue;
      const std::string part = inline_text(member, true);
      if (part.empty()) return {};
      out += (first ? "" : ", ") + key + ": " + part;
      first = false;
    }
  }
  // Without braces, an object with no printed members and no note ends up empty, and write_member
  // then prints just its key and a colon.
  out += node.kind == Node::kArray ? "]" : (braces ? "}" : "");
  // The width is measured before the note is added; write_member measures again with indent, key
  // and note.
  if (out.size() > kLineWidth) return {};
  return with_note(out, node);
}

void write_member(std::string& out, const std::string& key, const Node& node, size_t indent);

// Short items are packed into lines; long ones get a line each, numbered.
void write_array_block(std::string& out, const Node& node, size_t indent) {
  const std::string pad(indent, ' ');
  bool short_items = true;
  for (const Node& item : node.items) {
    const std::string part = inline_text(item, true);
    // One item of more than 24 characters, or without a one-line form, puts the whole array in
    // numbered form. A text_line of 24 characters or fewer counts as short, so such items share
    // lines here although inline_text keeps them off the array's own line.
    if (part.empty() || part.size() > 24) short_items = false;
  }
  if (!short_items) {
    for (size_t i = 0; i < node.items.size(); ++i) {
      write_member(out, "[" + std::to_string(i) + "]", node.items[i], indent);
    }
    return;
  }
  std::string line;
  for (const Node& item : node.items) {
    const std::string part = inline_text(item, true);
    // The 2 is the comma and blank before the next item. At indent 2 with 80 characters in line, a
    // part of 16 still fits (2 + 80 + 2 + 16 = 100) and one of 17 starts a new line.
    if (!line.empty() && pad.size() + line.size() + 2 + part.size() > kLineWidth) {
      out += pad + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : ", ") + part;
  }
  if (!line.empty()) out += pad + line + "\n";
}

// Long byte runs go on lines of 16 bytes under their key.
void write_long_bytes(std::string& out, const std::string& key, const Node& node,
                      const std::string& pad) {
  out += pad + key + ":" + (node.note.empty() ? "" : " (" + node.note + ")") + "\n";
  // substr stops at the end of the text, so 40 bytes give lines of 16, 16 and 8.
  for (size_t i = 0; i < node.text.size(); i += 16) {
    out += pad + "  " + spaced_hex(node.text.substr(i, 16)) + "\n";
  }
}

void write_member(std::string& out, const std::string& key, const Node& node, size_t indent) {
  const std::string pad(indent, ' ');
  // This test comes before the scalar one because kBytes is a scalar too and would otherwise run
  // on in one line. At the limit, 24 bytes take 71 characters.
  if (node.kind == Node::kBytes && node.text.size() > 24) {
    write_long_bytes(out, key, node, pad);
    return;
  }
  if (is_scalar(node)) {
    out += pad + key + ": " + with_note(scalar_text(node), node) + "\n";
    return;
  }
  const std::string one_line = inline_text(node, false);
  // A text_line is used however long it is; a form built from members must fit in kLineWidth
  // together with indent, key, colon and blank.
  if (!node.text_line.empty() ||
      (!one_line.empty() && pad.size() + key.size() + 2 + one_line.size() <= kLineWidth)) {
    out += pad + key + ": " + one_line + "\n";
    return;
  }
  if (node.kind == Node::kArray) {
    out +=
        pad + key + ": " +
        with_note(std::to_string(node.items.size()) + (node.items.size() == 1 ? " item" : " items"),
                  node) +
        "\n";
    write_array_block(out, node, indent + 2);
    return;
  }
  out += pad + key + ":" + (node.note.empty() ? "" : " (" + node.note + ")") + "\n";
  for (const auto& [name, member] : node.members) {
    if (!member.json_only) write_member(out, name, member, indent + 2);
  }
}

std::string json_string(const std::string& text) {
  return escaped_text(text, "\\u%04X");
}

std::string packed_hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", c);
    out += pair;
  }
  return out;
}

void write_json(std::string& out, const Node& node, size_t indent) {
  switch (node.kind) {
    case Node::kBool:
      out += node.flag ? "true" : "false";
      return;
    case Node::kInt:
      out += std::to_string(node.number);
      return;
    case Node::kText:
      out += json_string(node.text);
      return;
    case Node::kBytes:
      out += json_string(packed_hex(node.text));
      return;
    default:
      break;
  }
  const bool array = node.kind == Node::kArray;
  const size_t size = array ? node.items.size() : node.members.size();
  if (size == 0) {
    out += array ? "[]" : "{}";
    return;
  }
  // An array of scalars goes on one line of whatever length; an object starts out as not flat and
  // stays so.
  bool flat = array;
  for (const Node& item : node.items) flat = flat && is_scalar(item);
  if (flat) {
    out += "[";
    for (size_t i = 0; i < size; ++i) {
      if (i > 0) out += ", ";
      write_json(out, node.items[i], indent);
    }
    out += "]";
    return;
  }
  const std::string pad(indent + 2, ' ');
  out += array ? "[\n" : "{\n";
  // write_json does not indent its own first line: the pad is written here, before the item or
  // key, and the closing bracket goes back to the indent passed in.
  for (size_t i = 0; i < size; ++i) {
    out += pad;
    if (array) {
      write_json(out, node.items[i], indent + 2);
    } else {
      out += json_string(node.members[i].key) + ": ";
      write_json(out, node.members[i].value, indent + 2);
    }
    out += i + 1 < size ? ",\n" : "\n";
  }
  out += std::string(indent, ' ') + (array ? "]" : "}");
}

}  // namespace

Node Node::boolean(bool value) {
  Node node;
  node.kind = kBool;
  node.flag = value;
  return node;
}

Node Node::integer(int64_t value, std::string note) {
  Node node;
  node.kind = kInt;
  node.number = value;
  node.note = std::move(note);
  return node;
}

Node Node::string(std::string value, std::string note) {
  Node node;
  node.kind = kText;
  node.text = std::move(value);
  node.note = std::move(note);
  return node;
}

Node Node::bytes(std::string_view value, std::string note) {
  Node node;
  node.kind = kBytes;
  node.text = std::string(value);
  node.note = std::move(note);
  return node;
}

Node Node::array() {
  Node node;
  node.kind = kArray;
  return node;
}

Node Node::object() {
  return Node{};
}

// The key is not checked against those already there, so a repeated key is printed twice. The
// reference returned points into the vector and lasts until the next add to the same node; the one
// from push lasts until the next push.
Node& Node::add(std::string key, Node value) {
  members.push_back({std::move(key), std::move(value)});
  return members.back().value;
}

Node& Node::push(Node value) {
  items.push_back(std::move(value));
  return items.back();
}

void append_members(Node& into, Node from) {
  for (auto& member : from.members) into.members.push_back(std::move(member));
  // An empty text_line in from clears the one into had. The note and items of from are dropped.
  into.text_line = std::move(from.text_line);
}

std::string to_text(const Node& node) {
  std::string out;
  // Only the root's members are printed; its own note, text_line and items are not.
  for (const auto& [key, member] : node.members) {
    if (!member.json_only) write_member(out, key, member, 0);
  }
  return out;
}

std::string to_json(const Node& node) {
  std::string out;
  write_json(out, node, 0);
  return out + "\n";
}

std::string hex_word(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

}  // namespace kit

}  // namespace mg
