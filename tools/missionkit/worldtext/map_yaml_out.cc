/*
 * Writes the world_map section of the YAML: the name of the picture, a comment table of the byte
 * values this map uses, and the leftovers that a picture cannot hold. The cells themselves are not
 * written here. write_map_key counts the bytes and matches tile codes to sites by their stmp, and
 * site_list puts the matching sites into words.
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

// The numbers are indices into world.sites.sites and must be valid there. Of sites 3 and 7, a
// nameless 7 is listed by its number alone.
std::string site_list(const std::vector<int>& sites, const WorldText& world) {
  std::string out;
  for (int i : sites) {
    const std::string name = site_name(world.sites.sites[i]);
    out += (out.empty() ? "" : ", ") + std::to_string(i) +
           (name.empty() ? "" : " " + yaml_quoted(name));
  }
  return out;
}

void write_map_key(const WorldText& world, YamlText& out) {
  std::array<long, 256> counts{};
  for (uint8_t value : world.map.cells) ++counts[value];
  // Several sites may share one tile code, so each code maps to a list, in ascending site order.
  std::map<int, std::vector<int>> sites_of_code;
  for (size_t i = 0; i < world.sites.sites.size(); ++i) {
    sites_of_code[world.sites.sites[i].stmp].push_back(static_cast<int>(i));
  }
  const std::array<Rgb, 256> palette = map_palette();
  out.comment(2, "The picture's pixel (x, y) is cell (x, y): its palette index is the map");
  out.comment(2, "byte, whatever the colour. 32 to 127 are tile codes, every other byte is");
  out.comment(2, "terrain. The palette is the same in every picture; the bytes of this map:");
  out.comment(2, "  byte  colour    cells  meaning");
  for (int value = 0; value < 256; ++value) {
    if (counts[value] == 0) continue;
    std::string meaning;
    if (map_value(static_cast<uint8_t>(value)) >= kFirstTileCode) {
      const auto found = sites_of_code.find(value);
      meaning = found == sites_of_code.end()
                    ? "tile code of no site"
                    : std::string("tile code of site") + (found->second.size() > 1 ? "s " : " ") +
                          site_list(found->second, world);
    } else {
      // Bytes from 128 up are negative when read as signed, which puts them below the tile codes:
      // 200 is shown as read as -56.
      meaning = value >= 128 ? "terrain (read as " + std::to_string(value - 256) + ")" : "terrain";
    }
    // The columns take 24 characters with a count of up to five digits. The meaning can be of any
    // length, so it is added outside the buffer.
    char row[40];
    std::snprintf(row, sizeof row, "  %4d  %s  %5ld  ", value, colour_text(palette[value]).c_str(),
                  counts[value]);
    out.comment(2, row + meaning);
  }
}

}  // namespace

void write_map(const WorldText& world, const WorldYamlFrame& frame, YamlText& out) {
  out.line(0, "world_map:", world_file_names(frame.world).map);
  out.line(2, "picture: " + yaml_quoted(frame.picture),
           "256 x 256, 8-bit indexed PNG beside this file");
  write_map_key(world, out);
  if (!world.map.trailing_bytes.empty() || world.map.file_length) {
    out.line(2, "kept_as_is:");
    if (!world.map.trailing_bytes.empty()) {
      out.line(4, "trailing_bytes: " + yaml_hex(world.map.trailing_bytes, 6),
               "after the 65536 cells, not read");
    }
    if (world.map.file_length) {
      out.line(4, "file_length: " + std::to_string(static_cast<long>(*world.map.file_length)),
               "the file ends early; the cells past it read as 0");
    }
  }
  out.blank();
}

}  // namespace kit

}  // namespace mg
