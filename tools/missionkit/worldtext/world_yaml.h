// A world's fields as the YAML that export writes and import reads: every
// field by its name with what it means and its limits in comments, the
// bytes the generator passes over under kept_as_is.
#pragma once

#include <string>
#include <vector>

#include "base/status.h"
#include "missionkit/worldtext/world_text.h"
#include "missionkit/worldtext/yaml_reader.h"

namespace mg {

namespace kit {

// What the YAML says beside the world's fields.
struct WorldYamlFrame {
  std::string world;
  std::string program;              // "missionkit 1.0.0"
  std::string picture;              // the map picture's file name, beside the YAML
  std::vector<std::string> copies;  // files copied as they are, beside the YAML
};

// The world as YAML.
std::string world_yaml(const WorldText& world, const WorldYamlFrame& frame);

// What a YAML file gives, before the map picture is read: the world with
// its map cells still zero.
struct ImportedYaml {
  WorldText world;
  std::string picture;
  std::vector<std::string> copies;
  // Where each part stands in the YAML, for what is found wrong later.
  int map_node = 0;
  std::vector<int> site_nodes;  // of each site of world.sites, once sorted
  int section_nodes[6] = {};    // theatre, map, sites, ranges, real missions, balance
  int copies_node = 0;
};

// Reads the tree; the first value the files cannot hold fails, naming its
// position. default_picture names the picture when the YAML does not.
ImportedYaml read_world_yaml(YamlReader& reader, const std::string& default_picture);

}  // namespace kit

}  // namespace mg
