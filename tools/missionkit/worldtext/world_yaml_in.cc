/*
 * Reads the top level of a world's YAML tree into an ImportedYaml, handing most sections to their
 * own readers and taking the map section and the list of copies itself. Failures are recorded in
 * the shared YamlReader and reading goes on, so the result may be used only after the caller has
 * found that the reader did not fail. Node numbers are kept beside the values, so that problems
 * found later can still name a position.
 */
#include "base/file_store.h"
#include "missionkit/worldtext/world_yaml_sections.h"
#include "missionkit/worldtext/yaml_fields.h"

namespace mg {

namespace kit {

namespace {

// A file beside the YAML: a name without a folder.
bool is_bare_file_name(const std::string& name) {
  return !name.empty() && is_file_name_part(name);
}

// The cells are not touched here. Without a picture key the default name stays, and map_node stays
// on the section; with one, map_node moves to that value, so an unreadable picture is reported
// where it is named.
void read_map(YamlReader& in, int node, ImportedYaml& imported) {
  const std::string what = "world_map";
  const YamlMapping fields = in.mapping(node, {"picture", "kept_as_is"}, what);
  if (const int picture = fields.get("picture"); picture >= 0) {
    imported.picture = in.byte_text(picture, what + ".picture");
    imported.map_node = picture;
    if (!is_bare_file_name(imported.picture)) {
      in.fail(picture, what + ".picture must name a file beside the YAML, without a folder");
    }
  }
  const int kept_node = fields.get("kept_as_is");
  if (kept_node < 0) return;
  const YamlMapping kept =
      in.mapping(kept_node, {"trailing_bytes", "file_length"}, what + ".kept_as_is");
  MapText& map = imported.world.map;
  // Read before file_length, whose check below needs to know whether there are trailing bytes.
  map.trailing_bytes = optional_bytes(in, kept, "trailing_bytes", what + ".kept_as_is");
  if (const int length = kept.get("file_length"); length >= 0) {
    // The largest length is one less than the full map: 65535 is a short file, while a file of
    // 65536 bytes holds all the cells and needs no file_length.
    map.file_length = static_cast<uint64_t>(
        in.number(length, 0, kMapCells - 1, what + ".kept_as_is.file_length"));
    // Bytes can follow the map only when all its cells are there, so the two fields exclude each
    // other.
    if (!map.trailing_bytes.empty()) {
      in.fail(length, what + ".kept_as_is: a file that ends early has no trailing_bytes");
    }
  }
}

std::vector<std::string> read_copies(YamlReader& in, int node) {
  std::vector<std::string> names;
  const std::vector<int> items = in.sequence(node, "copies");
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string name = in.byte_text(items[i], at_index("copies", i));
    if (!is_bare_file_name(name)) {
      in.fail(items[i],
              at_index("copies", i) + " must name a file beside the YAML, without a folder");
    }
    // A refused name is added as well; the recorded failure is what keeps the caller from opening
    // it.
    names.push_back(name);
  }
  return names;
}

}  // namespace

ImportedYaml read_world_yaml(YamlReader& in, const std::string& default_picture) {
  ImportedYaml imported;
  imported.picture = default_picture;
  const int root = in.tree().root();
  const YamlMapping top = in.mapping(root,
                                     {"theatre_data", "world_map", "site_file", "range_file",
                                      "real_mission_file", "balance_file", "copies"},
                                     "the world");
  // A section the YAML leaves out keeps the root as its node, so a problem with its file still has
  // a position to name.
  for (int& section : imported.section_nodes) section = root;
  // This order has to match WorldFileNames::all(), since import pairs the two by index.
  const char* const sections[6] = {"theatre_data", "world_map",         "site_file",
                                   "range_file",   "real_mission_file", "balance_file"};
  for (int i = 0; i < 6; ++i) {
    if (top.has(sections[i])) imported.section_nodes[i] = top.get(sections[i]);
  }
  // Entry 1 is world_map. This has to come before read_map, which may narrow the node to the
  // picture's value.
  imported.map_node = imported.section_nodes[1];
  WorldText& world = imported.world;
  if (top.has("theatre_data")) world.theatre = read_theatre(in, top.get("theatre_data"));
  if (top.has("world_map")) read_map(in, top.get("world_map"), imported);
  // A negative node means there is no section to read, and the reader for it is skipped.
  if (const int sites = in.required(top, root, "site_file", "the world"); sites >= 0) {
    read_sites(in, sites, imported);
  }
  if (const int ranges = in.required(top, root, "range_file", "the world"); ranges >= 0) {
    read_ranges(in, ranges, world.ranges);
  }
  if (top.has("real_mission_file")) {
    // The number of ranges is passed in, so the range file has to be read before the real
    // missions.
    world.real_missions =
        read_real_missions(in, top.get("real_mission_file"), world.ranges.ranges.size());
  }
  if (top.has("balance_file")) world.balance = read_balance(in, top.get("balance_file"));
  if (top.has("copies")) {
    imported.copies_node = top.get("copies");
    imported.copies = read_copies(in, imported.copies_node);
  }
  return imported;
}

}  // namespace kit

}  // namespace mg
