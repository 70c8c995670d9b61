// The writers of the sections of a world's YAML, one per file of the world.
#pragma once

#include <cstdint>
#include <string>

#include "missionkit/worldtext/world_file_names.h"
#include "missionkit/worldtext/world_text.h"
#include "missionkit/worldtext/world_yaml.h"
#include "missionkit/worldtext/yaml_writer.h"

namespace mg {

namespace kit {

void write_theatre(const TheatreText& theatre, const WorldText& world, const WorldFileNames& names,
                   YamlText& out);
void write_map(const WorldText& world, const WorldYamlFrame& frame, YamlText& out);
// ds.sav: the world map's bytes, or its own picture (frame.saved_picture).
void write_saved_map(const WorldText& world, const WorldYamlFrame& frame, YamlText& out);
void write_sites(const WorldText& world, const WorldFileNames& names, YamlText& out);
void write_ranges(const WorldText& world, const WorldFileNames& names, YamlText& out);

// "(x, y)" of the cell a coarse position lies in.
std::string cell_of_coarse(int16_t x, int16_t y);

// The record's bytes as they stand in the file.
template <typename T>
std::string record_bytes(const T& value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace kit

}  // namespace mg
