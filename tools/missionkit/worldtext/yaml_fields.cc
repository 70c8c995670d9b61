/*
 * Adds fixed widths, sizes and counts to what YamlReader offers. Each helper that takes a key
 * looks it up in a mapping already checked by the reader, and an absent key gives zeros or an
 * empty result without failing. A wrong size or count is reported through in.fail, yet the result
 * is still brought within the bound, so callers can go on reading and check failed() at the end.
 */
#include "missionkit/worldtext/yaml_fields.h"

namespace mg {

namespace kit {

std::string at_index(const std::string& what, size_t i) {
  return what + "[" + std::to_string(i) + "]";
}

int16_t word_field(YamlReader& in, const YamlMapping& fields, const char* key,
                   const std::string& what) {
  // The cast loses nothing: number_or gives the fallback 0, a value inside the 16-bit range, or 0
  // after failing.
  return static_cast<int16_t>(in.number_or(fields, key, 0, kInt16Low, kInt16High, what));
}

int32_t long_field(YamlReader& in, const YamlMapping& fields, const char* key,
                   const std::string& what) {
  return static_cast<int32_t>(in.number_or(fields, key, 0, kInt32Low, kInt32High, what));
}

// Bytes of a fixed size; an absent key gives zeros.
std::string sized_bytes(YamlReader& in, const YamlMapping& fields, const char* key, size_t size,
                        const std::string& what) {
  const int node = fields.get(key);
  if (node < 0) return std::string(size, '\0');
  std::string bytes = in.hex_bytes(node, what + "." + key);
  // After an earlier failure the bytes may be cut short for another reason, so the size is not
  // judged again.
  if (!in.failed() && bytes.size() != size) {
    in.fail(node, what + "." + key + " holds " + std::to_string(bytes.size()) +
                      " bytes; it must hold " + std::to_string(size));
  }
  // Callers get exactly size bytes even after a failure: 3 bytes read for a size of 4 fail and
  // come back with one zero added.
  bytes.resize(size, '\0');
  return bytes;
}

std::string optional_bytes(YamlReader& in, const YamlMapping& fields, const char* key,
                           const std::string& what) {
  const int node = fields.get(key);
  return node < 0 ? std::string() : in.hex_bytes(node, what + "." + key);
}

// The items of a list of at most limit, the first one too many refused.
std::vector<int> bounded_list(YamlReader& in, int node, size_t limit, const std::string& what,
                              const std::string& holds) {
  std::vector<int> items = in.sequence(node, what);
  // With a limit of 20 and 21 items, the failure points at items[20], and the list is cut to the
  // 20 that fit.
  if (items.size() > limit) {
    in.fail(items[limit], at_index(what, limit) + ": " + holds);
    items.resize(limit);
  }
  return items;
}

// A list that must hold exactly count items; an absent key gives none.
std::vector<int> exact_list(YamlReader& in, const YamlMapping& fields, const char* key,
                            size_t count, const std::string& what) {
  const int node = fields.get(key);
  if (node < 0) return {};
  std::vector<int> items = in.sequence(node, what + "." + key);
  if (!in.failed() && items.size() != count) {
    in.fail(node, what + "." + key + " holds " + std::to_string(items.size()) +
                      " items; it must hold " + std::to_string(count));
  }
  // Only a long list is cut. A short one stays short, so callers must go by its size and not by
  // count.
  if (items.size() > count) items.resize(count);
  return items;
}

}  // namespace kit

}  // namespace mg
