/*
 * Shows a world map in three views of the same cells: how often each terrain value occurs, which
 * cells hold each tile code, and the rows as bytes. The signed value from map_value splits the
 * bytes between the first two views at kFirstTileCode. The file is read twice, once for its size
 * and once through read_world_map for its cells.
 */
#include <array>
#include <vector>

#include "missionkit/decode/decoders.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/record_nodes.h"
#include "world/world_map_file.h"

namespace mg {

namespace kit {

namespace {

Node terrain_node(const std::array<int, 256>& counts) {
  Node terrain = Node::array();
  for (int value = 0; value < 256; ++value) {
    // The same test as in tile_codes_node, so a byte value appears in one of the two lists and
    // never in both.
    const bool tile_code = map_value(static_cast<uint8_t>(value)) >= kFirstTileCode;
    if (tile_code || counts[value] == 0) continue;
    Node& item = terrain.push(Node::object());
    item.add("value", Node::integer(value));
    item.add("cells", Node::integer(counts[value]));
  }
  return terrain;
}

Node tile_codes_node(const WorldMap& map) {
  // 128 lists are enough, as an int8_t code is at most 127.
  std::array<std::vector<uint16_t>, 128> cells_of_code;
  for (int cell = 0; cell < kMapCells; ++cell) {
    const int8_t code = map_value(map.cells[cell]);
    if (code >= kFirstTileCode) cells_of_code[code].push_back(static_cast<uint16_t>(cell));
  }
  Node codes = Node::array();
  for (int code = kFirstTileCode; code < 128; ++code) {
    if (cells_of_code[code].empty()) continue;
    Node& item = codes.push(Node::object());
    item.add("code", Node::integer(code));
    item.add("cell_count", Node::integer(static_cast<int64_t>(cells_of_code[code].size())));
    Node& cells = item.add("cells", Node::array());
    for (uint16_t cell : cells_of_code[code]) {
      Node& pair = cells.push(Node::array());
      // The low byte of the cell index goes first and the high byte second: cell 773 becomes 5, 3.
      pair.push(Node::integer(cell & 0xFF));
      pair.push(Node::integer(cell >> 8));
    }
  }
  return codes;
}

Node rows_node(const WorldMap& map) {
  Node rows = Node::array();
  for (int y = 0; y < kMapSide; ++y) {
    rows.push(Node::bytes({reinterpret_cast<const char*>(map.cells.data() + y * kMapSide),
                           static_cast<size_t>(kMapSide)}));
  }
  rows.json_only = true;
  return rows;
}

}  // namespace

Result<Node> decode_world_map_file(const std::string& path) {
  // An unreadable file fails here, before any tree is built.
  MG_ASSIGN_OR_RETURN(const std::string bytes, read_whole_file(path));
  PathFiles files;
  WorldMap map;
  read_world_map(files, path, map);
  Node root = file_root(path, "world map file");
  root.add("size", Node::integer(static_cast<int64_t>(bytes.size()), "bytes"));
  // A wrong size is only reported; the views still follow, made from the cells that were read.
  if (bytes.size() != kMapCells) {
    add_problem(root, path + ": a world map file is " + std::to_string(kMapCells) +
                          " bytes, this one " + std::to_string(bytes.size()));
  }
  // The braces zero the counts, which would otherwise start out undefined.
  std::array<int, 256> counts{};
  for (uint8_t value : map.cells) ++counts[value];
  root.add("terrain", terrain_node(counts));
  root.add("tile_codes", tile_codes_node(map));
  root.add("rows", rows_node(map));
  return root;
}

}  // namespace kit

}  // namespace mg
