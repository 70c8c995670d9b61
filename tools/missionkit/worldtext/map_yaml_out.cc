/*
 * Writes the world_map and saved_map sections of a world's YAML. The first names the picture,
 * lists a colour for each byte the map uses, and keeps what lies outside the cells. The second
 * says how the saved map relates to the world map, and either declares them the same or names a
 * picture of its own, which is read by the first section's colours.
 */
#include <array>
#include <cstdio>
#include <map>
#include <vector>

#include "missionkit/kit/record_nodes.h"
#include "missionkit/worldtext/map_palette.h"
#include "missionkit/worldtext/world_yaml_writers.h"
#include "model/units.h"

namespace mg {

namespace kit {

namespace {

// Gives each site as its index in the loaded table, followed by its quoted name if it has one,
// with commas between.
std::string site_list(const std::vector<int>& sites, const WorldText& world) {
  std::string out;
  for (int i : sites) {
    const std::string name = site_name(world.sites.sites[i]);
    out += (out.empty() ? "" : ", ") + std::to_string(i) +
           (name.empty() ? "" : " " + yaml_quoted(name));
  }
  return out;
}

// The colour of each byte of the map, as data: import reads the pictures by it.
void write_map_key(const WorldText& world, YamlText& out) {
  std::array<long, 256> counts{};
  for (uint8_t value : world.map.cells) ++counts[value];
  // Several sites may share a stmp, so each code keeps a list; the loop fills it in rising index
  // order.
  std::map<int, std::vector<int>> sites_of_code;
  for (size_t i = 0; i < world.sites.sites.size(); ++i) {
    sites_of_code[world.sites.sites[i].stmp].push_back(static_cast<int>(i));
  }
  const MapColours palette = map_palette();
  out.comment(2, "The picture's pixel (x, y) is cell (x, y), and its colour is the cell's");
  out.comment(2, "byte: an image editor may save the picture with a palette of its own or in");
  out.comment(2, "RGB, as long as each pixel keeps a colour below. 32 to 127 are tile codes,");
  out.comment(2, "every other byte is terrain. Each byte of this map with its colour (change");
  out.comment(2, "one to read a picture an editor recoloured); the bytes not listed have the");
  out.comment(2, "colours of the exported picture's palette, and no two bytes share one.");
  out.line(2, "colours:");
  for (int value = 0; value < 256; ++value) {
    if (counts[value] == 0) continue;
    std::string meaning;
    // The same test as in map_palette, so a byte described as a tile code also has a tile code's
    // colour.
    if (map_value(static_cast<uint8_t>(value)) >= kFirstTileCode) {
      const auto found = sites_of_code.find(value);
      meaning = found == sites_of_code.end()
                    ? "tile code of no site"
                    : std::string("tile code of site") + (found->second.size() > 1 ? "s " : " ") +
                          site_list(found->second, world);
    } else {
      // Byte 200, for example, is noted as read as -56.
      meaning = value >= 128 ? "terrain (read as " + std::to_string(value - 256) + ")" : "terrain";
    }
    // The colour needs its quotes: in YAML a "#" after a space would start a comment and leave the
    // value empty.
    out.line(
        4, std::to_string(value) + ": \"" + colour_text(palette[value]) + "\"",
        std::to_string(counts[value]) + (counts[value] == 1 ? " cell, " : " cells, ") + meaning);
  }
}

// What the generator passes over in a map: bytes after the cells, or the
// length of a file that ends early.
void write_map_kept(const MapText& map, YamlText& out) {
  // A map with neither extra bytes nor a short length gets no kept_as_is key at all.
  if (map.trailing_bytes.empty() && !map.file_length) return;
  out.line(2, "kept_as_is:");
  if (!map.trailing_bytes.empty()) {
    out.line(4, "trailing_bytes: " + yaml_hex(map.trailing_bytes, 6),
             "after the 65536 cells, not read");
  }
  if (map.file_length) {
    out.line(4, "file_length: " + std::to_string(static_cast<long>(*map.file_length)),
             "the file ends early; the cells past it read as 0");
  }
}

}  // namespace

void write_map(const WorldText& world, const WorldYamlFrame& frame, YamlText& out) {
  out.line(0, "world_map:", world_file_names(frame.world).map);
  out.line(2, "picture: " + yaml_quoted(frame.picture), "256 x 256 PNG beside this file");
  write_map_key(world, out);
  write_map_kept(world.map, out);
  out.blank();
}

void write_saved_map(const WorldText& world, const WorldYamlFrame& frame, YamlText& out) {
  if (!world.saved_map) return;
  const std::string map = world_file_names(frame.world).map;
  out.line(0, "saved_map:", kSavedMapName);
  out.comment(2, std::string("Every historical run (mode -5) first copies ") + kSavedMapName +
                     " over " + kRestoredMapName + ",");
  // An empty saved_picture is the frame's sign that the saved map equals the world map, so no
  // second picture is named.
  const bool same = frame.saved_picture.empty();
  // The restored file's name is fixed, so a world whose map has another name is not touched by the
  // copy. Only for a world that uses that name does it matter whether the two maps are the same.
  if (map != kRestoredMapName) {
    out.comment(2,
                "whatever the world; world " + frame.world + " flies on " + map + " all the same.");
  } else if (same) {
    out.comment(2, "so it flies on the saved map: here the world map, and import writes both");
    out.comment(2, "from its picture, so an edit of the picture holds for every mode.");
  } else {
    out.comment(2, "so it flies on this map, not on world_map's, and " + map + " holds this map");
    out.comment(2, "from then on.");
  }
  // Tested apart from the file name, since a world of another name can also have a saved map equal
  // to its own.
  if (same) {
    out.line(2, "same_as_world_map: true",
             kSavedMapName + std::string(" holds the bytes of ") + map);
  } else {
    // No colour key is written here, so a colour changed under world_map applies to this picture
    // too. The kept bytes are the saved map's own.
    out.line(2, "picture: " + yaml_quoted(frame.saved_picture), "read by the colours of world_map");
    write_map_kept(*world.saved_map, out);
  }
  out.blank();
}

}  // namespace kit

}  // namespace mg
