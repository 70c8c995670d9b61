/*
 * Looks through an imported world for values that are valid in the files but serve the generator
 * badly, and adds a note to the reader for each finding. value_notes first marks which tile codes
 * the map uses, has note_site test the sites one by one, and then makes the checks that need the
 * whole world. Nothing in the world is changed.
 */
#include "missionkit/worldtext/value_notes.h"

#include <array>

#include "model/units.h"
#include "output/mission_file.h"

namespace mg {

namespace kit {

namespace {

void note_site(const Site& site, int index, int node, const std::array<bool, 256>& on_map,
               YamlReader& reader) {
  const std::string name =
      "site " + std::to_string(index) + " (stmp " + std::to_string(site.stmp) + ")";
  if (!has_group_row(site.group)) {
    reader.note(node, name + " has group " + std::to_string(site.group) +
                          ", outside 1 to 6: the mission writer refuses it as a primary");
  }
  // The range test goes first, so a code outside it gets one note and not a second about the map.
  // on_map has a place for each of the 256 byte values, so a stmp needs no bounds check.
  if (site.stmp < kFirstTileCode || site.stmp >= 128) {
    reader.note(node, name +
                          ": a tile code outside 32 to 127 is never on the map, so no draw "
                          "can choose it");
  } else if (!on_map[site.stmp]) {
    reader.note(node,
                name + ": no cell of the map carries its tile code, so no draw can choose it");
  }
  // 4095 is the last offset inside the cell; 4096 would already be the start of the next one and
  // is noted.
  if (site.offset_x < 0 || site.offset_x >= kFinePerCell || site.offset_y < 0 ||
      site.offset_y >= kFinePerCell) {
    reader.note(node, name + " stands at offset (" + std::to_string(site.offset_x) + ", " +
                          std::to_string(site.offset_y) +
                          ") in its cell, outside 0 to 4095: a mission places its target "
                          "outside the site's cell");
  }
}

}  // namespace

std::vector<std::string> value_notes(const ImportedYaml& imported, YamlReader& reader) {
  const WorldText& world = imported.world;
  std::array<bool, 256> on_map{};
  for (uint8_t value : world.map.cells) on_map[value] = true;
  for (size_t i = 0; i < world.sites.sites.size(); ++i) {
    // site_nodes must run parallel to the sites, as read_sites leaves them; otherwise a note would
    // point at another site's place in the YAML.
    note_site(world.sites.sites[i], static_cast<int>(i), imported.site_nodes[i], on_map, reader);
  }
  std::array<bool, 256> of_a_site{};
  for (const Site& site : world.sites.sites) of_a_site[site.stmp] = true;
  std::string orphans;
  for (int code = kFirstTileCode; code < 128; ++code) {
    // The search runs the other way from note_site: codes on the map that no site claims. If the
    // map has 40, 41 and 50 and the sites have just 40, one note lists "41, 50".
    if (on_map[code] && !of_a_site[code]) {
      orphans += (orphans.empty() ? "" : ", ") + std::to_string(code);
    }
  }
  if (!orphans.empty()) reader.note(imported.map_node, "tile codes no site has: " + orphans);
  // The nodes stand in sorted site order, so a fall from one to the next shows that sorting moved
  // a site, taking nodes to be numbered down the YAML. Nodes 20, 10, 30 fall at the second. One
  // fall is enough for the note, hence the break.
  for (size_t i = 1; i < imported.site_nodes.size(); ++i) {
    if (imported.site_nodes[i] < imported.site_nodes[i - 1]) {
      reader.note(imported.section_nodes[2],
                  "the sites are written sorted by stmp, as the generator's search needs; "
                  "sites that share one keep their order");
      break;
    }
  }
  // A world without a theatre counts as 0 map points, so the note then appears as soon as there is
  // a range.
  const size_t points = world.theatre ? world.theatre->map_points.size() : 0;
  if (points < world.ranges.ranges.size()) {
    reader.note(imported.section_nodes[3],
                "every range needs a home base, but the theatre holds " + std::to_string(points) +
                    " map points for " + std::to_string(world.ranges.ranges.size()) +
                    " ranges: a mission from a range without one ends the run");
  }
  // These are all the notes the reader holds, including ones made before this call.
  return reader.notes();
}

}  // namespace kit

}  // namespace mg
