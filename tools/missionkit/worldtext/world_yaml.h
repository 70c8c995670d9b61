// A world's fields as the YAML that export writes and import reads: every
// field by its name with what it means and its limits in comments, the
// bytes the generator passes over under kept_as_is.
#pragma once

#include <string>
#include <vector>

#include "base/status.h"
#include "missionkit/worldtext/map_palette.h"
#include "missionkit/worldtext/world_text.h"
#include "missionkit/worldtext/yaml_reader.h"

namespace mg {

namespace kit {

// What the YAML says beside the world's fields.
struct WorldYamlFrame {
  std::string world;
  std::string program;              // "missionkit 1.0.0"
  std::string picture;              // the map picture's file name, beside the YAML
  std::string saved_picture;        // the picture of ds.sav, when it is not the map
  std::vector<std::string> copies;  // files copied as they are, beside the YAML
};

// The most a world's YAML may take. A world whose files hold all the
// generator reads writes about 4 MB (most of it a range file of 2047 rows of
// alternating cells); the rest leaves room for bytes kept as they are.
constexpr size_t kWorldYamlLimit = 16 << 20;

// The world as YAML.
std::string world_yaml(const WorldText& world, const WorldYamlFrame& frame);

// What a YAML file gives, before the map picture is read: the world with
// its map cells still zero.
struct ImportedYaml {
  WorldText world;
  std::string picture;
  // The colour of each byte the pictures are read by.
  MapColours colours = map_palette();
  // ds.sav: none, the world map's bytes, or the bytes of a picture of its own.
  bool has_saved_map = false;
  std::string saved_picture;  // empty for the world map's bytes
  int saved_map_node = 0;
  std::vector<std::string> copies;
  // Where each part stands in the YAML, for what is found wrong later.
  int map_node = 0;
  std::vector<int> site_nodes;  // of each site of world.sites, once sorted
  int section_nodes[6] = {};    // theatre, map, sites, ranges, real missions, balance
  int copies_node = 0;
  std::vector<int> copy_nodes;  // of each of copies
};

// Reads the tree; the first value the files cannot hold fails, naming its
// position. default_picture names the picture when the YAML does not.
ImportedYaml read_world_yaml(YamlReader& reader, const std::string& default_picture);

}  // namespace kit

}  // namespace mg
