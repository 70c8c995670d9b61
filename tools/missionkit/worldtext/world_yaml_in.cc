/*
 * Walks the parsed YAML tree from its root and fills an ImportedYaml section by section; the map
 * cells stay zero until the pictures are read. Keys are looked up as node numbers, a negative one
 * meaning the key is absent, and some of these numbers are kept in the result so that later checks
 * can point into the YAML. A bad value is reported through the reader's fail, and several
 * functions here carry on after it, so the result counts only when the reader has not failed. Some
 * sections need earlier ones, so read_world_yaml fixes the order.
 */
#include <array>
#include <optional>

#include "base/file_store.h"
#include "missionkit/worldtext/world_yaml_sections.h"
#include "missionkit/worldtext/yaml_fields.h"

namespace mg {

namespace kit {

namespace {

// A file beside the YAML: a name without a folder.
bool is_bare_file_name(const std::string& name) {
  // An empty name is refused here, before the characters are looked at.
  return !name.empty() && is_file_name_part(name);
}

// The bytes a map file holds besides its cells.
void read_map_kept(YamlReader& in, int node, const std::string& what, MapText& map) {
  const YamlMapping kept = in.mapping(node, {"trailing_bytes", "file_length"}, what);
  map.trailing_bytes = optional_bytes(in, kept, "trailing_bytes", what);
  // length is a node number, not the length itself, so a file_length of 0 is still seen. The limit
  // is one short of kMapCells because a whole map needs no file_length; when cells are missing
  // nothing can follow them, hence no trailing_bytes beside it.
  if (const int length = kept.get("file_length"); length >= 0) {
    map.file_length =
        static_cast<uint64_t>(in.number(length, 0, kMapCells - 1, what + ".file_length"));
    if (!map.trailing_bytes.empty()) {
      in.fail(length, what + ": a file that ends early has no trailing_bytes");
    }
  }
}

// A picture beside the YAML, named by the node.
std::string read_picture_name(YamlReader& in, int node, const std::string& what) {
  std::string name = in.byte_text(node, what);
  if (!is_bare_file_name(name))
    in.fail(node, what + " must name a file beside the YAML, without a folder");
  return name;
}

// Bytes given colours of their own; no two bytes may then share a colour,
// or a pixel of it could be either.
void read_colours(YamlReader& in, int node, MapColours& colours) {
  const std::string what = "world_map.colours";
  const YamlNode& at = in.tree().node(node);
  if (at.kind != YamlNode::kMapping) {
    in.fail(node, what + " must be a mapping of bytes to colours");
    return;
  }
  // The value node of each byte the YAML names, -1 for the others; it catches a repeated byte and
  // later places a colour clash.
  std::array<int, 256> given;
  given.fill(-1);
  for (const auto& [key, value] : at.pairs) {
    const long byte = in.number(key, 0, 255, "a byte of " + what);
    const std::string entry = what + "[" + std::to_string(byte) + "]";
    const std::optional<Rgb> colour = colour_from_text(in.byte_text(value, entry));
    // Stands before byte is first used as an index, so a key that failed its range check never
    // reaches the arrays.
    if (in.failed()) return;
    // Numbers are compared, not spellings: 10 and 0x0A are the same byte, and the second is
    // refused.
    if (given[byte] >= 0) {
      in.fail(key, entry + " is given twice");
      return;
    }
    if (!colour) {
      in.fail(value, entry + " must be a colour \"#rrggbb\", six hexadecimal digits");
      return;
    }
    colours[byte] = *colour;
    given[byte] = value;
  }
  // Runs once all entries are in, so two bytes may swap colours, but a given colour may not equal
  // one left at its default. If only byte 7 is given and takes byte 3's colour, b is 3, c is 7 and
  // given[3] is -1, so the message points at the entry for 7. The section's node serves when
  // neither byte was given.
  for (int b = 0; b < 256; ++b) {
    for (int c = b + 1; c < 256; ++c) {
      if (colours[b] != colours[c]) continue;
      in.fail(given[b] >= 0   ? given[b]
              : given[c] >= 0 ? given[c]
                              : node,
              "bytes " + std::to_string(b) + " and " + std::to_string(c) + " both have colour " +
                  colour_text(colours[b]) + ", so a pixel of it could be either; give them " +
                  "colours of their own");
      return;
    }
  }
}

// Every key is optional: without them the picture keeps the default name set by read_world_yaml
// and the colours stay those of map_palette.
void read_map(YamlReader& in, int node, ImportedYaml& imported) {
  const std::string what = "world_map";
  const YamlMapping fields = in.mapping(node, {"picture", "colours", "kept_as_is"}, what);
  if (const int picture = fields.get("picture"); picture >= 0) {
    imported.picture = read_picture_name(in, picture, what + ".picture");
    imported.map_node = picture;
  }
  if (const int colours = fields.get("colours"); colours >= 0) {
    read_colours(in, colours, imported.colours);
  }
  if (const int kept = fields.get("kept_as_is"); kept >= 0) {
    read_map_kept(in, kept, what + ".kept_as_is", imported.world.map);
  }
}

// ds.sav: the world map's bytes, or a picture of its own.
void read_saved_map(YamlReader& in, int node, ImportedYaml& imported) {
  const std::string what = "saved_map";
  const YamlMapping fields = in.mapping(node, {"same_as_world_map", "picture", "kept_as_is"}, what);
  imported.has_saved_map = true;
  imported.saved_map_node = node;
  // Set before any return, so both forms of the section leave a saved_map, and kept_as_is below
  // has one to fill.
  imported.world.saved_map = MapText{};
  const int same = fields.get("same_as_world_map");
  const int picture = fields.get("picture");
  // same_as_world_map: false counts like a missing key and falls through to the picture. When it
  // is true, saved_picture stays empty, which marks the world map's bytes.
  if (same >= 0 && in.boolean(same, what + ".same_as_world_map")) {
    if (picture >= 0 || fields.has("kept_as_is")) {
      in.fail(same, what + ": the world map's bytes have no picture or kept_as_is of their own");
    }
    return;
  }
  if (picture < 0) {
    in.fail(node, what + " needs a picture, or same_as_world_map: true");
    return;
  }
  imported.saved_picture = read_picture_name(in, picture, what + ".picture");
  imported.saved_map_node = picture;
  if (const int kept = fields.get("kept_as_is"); kept >= 0) {
    read_map_kept(in, kept, what + ".kept_as_is", *imported.world.saved_map);
  }
}

// Names and copy_nodes grow together, even past a bad name, so entry i of one belongs to entry i
// of the other.
void read_copies(YamlReader& in, int node, ImportedYaml& imported) {
  std::vector<std::string>& names = imported.copies;
  const std::vector<int> items = in.sequence(node, "copies");
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string name = in.byte_text(items[i], at_index("copies", i));
    if (!is_bare_file_name(name)) {
      in.fail(items[i],
              at_index("copies", i) + " must name a file beside the YAML, without a folder");
    }
    names.push_back(name);
    imported.copy_nodes.push_back(items[i]);
  }
}

}  // namespace

ImportedYaml read_world_yaml(YamlReader& in, const std::string& default_picture) {
  ImportedYaml imported;
  imported.picture = default_picture;
  const int root = in.tree().root();
  const YamlMapping top = in.mapping(root,
                                     {"theatre_data", "world_map", "site_file", "range_file",
                                      "real_mission_file", "balance_file", "saved_map", "copies"},
                                     "the world");
  // A section the YAML leaves out is placed at the root, so a later problem with it still has a
  // position.
  for (int& section : imported.section_nodes) section = root;
  const char* const sections[6] = {"theatre_data", "world_map",         "site_file",
                                   "range_file",   "real_mission_file", "balance_file"};
  for (int i = 0; i < 6; ++i) {
    if (top.has(sections[i])) imported.section_nodes[i] = top.get(sections[i]);
  }
  // Must come before read_map, which moves it to the picture's node when the YAML names one. Index
  // 1 is world_map in the list above.
  imported.map_node = imported.section_nodes[1];
  WorldText& world = imported.world;
  if (top.has("theatre_data")) world.theatre = read_theatre(in, top.get("theatre_data"));
  if (top.has("world_map")) read_map(in, top.get("world_map"), imported);
  // Sites and ranges are the sections a world cannot do without; the others are tested with has
  // and may be absent.
  if (const int sites = in.required(top, root, "site_file", "the world"); sites >= 0) {
    read_sites(in, sites, imported);
  }
  if (const int ranges = in.required(top, root, "range_file", "the world"); ranges >= 0) {
    read_ranges(in, ranges, world.ranges);
  }
  // The ranges must be read by now: their count is passed in, and a mission's range_number runs
  // from 1 to it.
  if (top.has("real_mission_file")) {
    world.real_missions =
        read_real_missions(in, top.get("real_mission_file"), world.ranges.ranges.size());
  }
  if (top.has("balance_file")) world.balance = read_balance(in, top.get("balance_file"));
  if (top.has("saved_map")) read_saved_map(in, top.get("saved_map"), imported);
  if (top.has("copies")) {
    imported.copies_node = top.get("copies");
    read_copies(in, imported.copies_node, imported);
  }
  return imported;
}

}  // namespace kit

}  // namespace mg
