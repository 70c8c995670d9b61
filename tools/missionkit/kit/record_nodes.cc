/*
 * Turns the generator's records into Node trees whose members carry the values and whose notes or
 * text_line carry a reading of them. JSON prints the members only, so cells worked out from a
 * stored position are added as members beside it. Where a text_line is set it replaces the members
 * in text output and so has to repeat what a reader needs. Raw bytes are copied into the node,
 * which therefore does not depend on the record afterwards.
 */
#include "missionkit/kit/record_nodes.h"

#include <cstring>

#include "campaign/campaign_creation.h"
#include "model/units.h"
#include "output/mission_file.h"

namespace mg {

namespace kit {

namespace {

// Fine positions are cell * 4096 + offset.
int cell_of_fine(int32_t fine) {
  // The shift divides by 4096 rounding down, and fine & 4095 is the rest: 10000 gives cell 2 and
  // offset 1808. With an arithmetic shift -1 gives cell -1 and offset 4095, so cell * 4096 +
  // offset holds for negative values too.
  return fine >> 12;
}

std::string fine_note(int32_t fine) {
  return "fine; cell " + std::to_string(cell_of_fine(fine)) + " + " + std::to_string(fine & 4095);
}

// "fine (fx, fy) = cell (x, y) + (ox, oy)".
std::string fine_text(int32_t fine_x, int32_t fine_y) {
  return "fine (" + std::to_string(fine_x) + ", " + std::to_string(fine_y) + ") = cell " +
         cell_text(cell_of_fine(fine_x), cell_of_fine(fine_y)) + " + " +
         cell_text(fine_x & 4095, fine_y & 4095);
}

std::string group_note(int group) {
  // Groups count from 1 and the table's rows from 0, so this range check must come before
  // kGroupTable[group - 1].
  if (group < 1 || group > 6) return "no group_table row: never the group of a written primary";
  std::string row = "group_table row";
  // For the byte 0x0A hex_word gives "0x000A"; dropping the first four characters leaves "0A".
  for (uint8_t byte : kGroupTable[group - 1]) row += " " + hex_word(byte).substr(4);
  return row;
}

std::string kind_note(uint16_t kind_bits) {
  std::string note = std::string((kind_bits & 0x8000) ? "objective candidate, " : "") +
                     "category " + std::to_string(site_category(kind_bits));
  if (site_category(kind_bits) > 10) note += ", which has no campaign list";
  return note;
}

// With both bits set the two readings are joined by a comma. With neither the note is empty, which
// is why site_node adds its colon only when mark_bits & 0x6000 is not zero.
std::string mark_note(uint16_t mark_bits) {
  std::string note;
  if (mark_bits & 0x4000) note = "chosen in this run";
  if (mark_bits & 0x2000) note += std::string(note.empty() ? "" : ", ") + "chosen while aux 0";
  return note;
}

std::string scalar_bytes_text(const uint8_t* bytes, size_t size) {
  return spaced_hex(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

Node elements_node(const Site& site) {
  Node elements = Node::array();
  for (const Element& element : site.elements) {
    if (element.element_id == 0) break;  // ends the list
    // The reference stays good because nothing more is pushed to elements until this item is
    // finished.
    Node& item = elements.push(Node::object());
    item.add("element_id", Node::integer(element.element_id));
    item.add("rest",
             Node::bytes({reinterpret_cast<const char*>(element.rest), sizeof element.rest}));
    // A text_line on the items keeps a filled list off one line, so write_array_block prints it
    // under the key.
    item.text_line = std::to_string(element.element_id) + " (rest " +
                     scalar_bytes_text(element.rest, sizeof element.rest) + ")";
  }
  return elements;
}

}  // namespace

std::string cell_text(int x, int y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string site_name(const Site& site) {
  size_t length = 0;
  while (length < sizeof site.tail && site.tail[length] >= 0x20 && site.tail[length] < 0x7F) {
    ++length;
  }
  // After the printable run only zero bytes may follow: "AB" and then zeros gives AB, while a
  // later non-zero byte gives an empty name. A run that fills the whole tail needs no zero byte.
  for (size_t i = length; i < sizeof site.tail; ++i) {
    if (site.tail[i] != 0) return {};
  }
  return std::string(reinterpret_cast<const char*>(site.tail), length);
}

Node site_node(const Site& site) {
  Node node = Node::object();
  const bool on_map = site.stmp >= kFirstTileCode && site.stmp < 128;
  node.add("stmp", Node::integer(site.stmp, on_map ? "tile code" : "never on the map"));
  node.add("group", Node::integer(site.group, group_note(site.group)));
  node.add("kind_bits", Node::integer(site.kind_bits,
                                      hex_word(site.kind_bits) + ": " + kind_note(site.kind_bits)));
  // The note on kind_bits does not reach JSON, so the flag and the category get members of their
  // own.
  node.add("objective_candidate", Node::boolean((site.kind_bits & 0x8000) != 0));
  node.add("category", Node::integer(site_category(site.kind_bits)));
  node.add("elements", elements_node(site));
  node.add("aux_word", Node::integer(site.aux_word));
  node.add("offset_x", Node::integer(site.offset_x, "fine units in the cell"));
  node.add("offset_y", Node::integer(site.offset_y, "fine units in the cell"));
  // The low byte is the column and the high byte the row: 0x0503 is column 3, row 5.
  node.add("cell", Node::integer(site.cell, "column " + std::to_string(site.cell & 0xFF) +
                                                ", row " + std::to_string(site.cell >> 8)));
  node.add("cell_x", Node::integer(site.cell & 0xFF));
  node.add("cell_y", Node::integer(site.cell >> 8));
  node.add("mark_bits", Node::integer(site.mark_bits, hex_word(site.mark_bits) +
                                                          (site.mark_bits & 0x6000 ? ": " : "") +
                                                          mark_note(site.mark_bits)));
  node.add("tail", Node::bytes({reinterpret_cast<const char*>(site.tail), sizeof site.tail},
                               site_name(site).empty() ? "" : "text \"" + site_name(site) + "\""));
  return node;
}

Node map_point_node(const MapPoint& point) {
  Node node = Node::object();
  const int32_t fine_x = fine_from_coarse(point.x);
  const int32_t fine_y = fine_from_coarse(point.y);
  node.add("x", Node::integer(point.x, "coarse"));
  node.add("y", Node::integer(point.y, "coarse"));
  node.add("cell_x", Node::integer(cell_of_fine(fine_x)));
  node.add("cell_y", Node::integer(cell_of_fine(fine_y)));
  node.add("rest", Node::bytes({reinterpret_cast<const char*>(point.rest), sizeof point.rest}));
  node.text_line = "coarse (" + std::to_string(point.x) + ", " + std::to_string(point.y) +
                   ") = cell " + cell_text(cell_of_fine(fine_x), cell_of_fine(fine_y)) + ", rest " +
                   scalar_bytes_text(point.rest, sizeof point.rest);
  return node;
}

Node waypoint_node(const Waypoint& waypoint, const std::string& role) {
  Node node = Node::object();
  node.add("role", Node::string(role));
  node.add("x", Node::integer(waypoint.x, "coarse"));
  node.add("y", Node::integer(waypoint.y, "coarse"));
  node.add("fine_x", Node::integer(waypoint.fine_x, fine_note(waypoint.fine_x)));
  node.add("fine_y", Node::integer(waypoint.fine_y, fine_note(waypoint.fine_y)));
  // Taken from the stored fine position, not from the coarse one, so the cell agrees with the one
  // in fine_note even when the two positions differ.
  node.add("cell_x", Node::integer(cell_of_fine(waypoint.fine_x)));
  node.add("cell_y", Node::integer(cell_of_fine(waypoint.fine_y)));
  node.text_line = role + ": coarse (" + std::to_string(waypoint.x) + ", " +
                   std::to_string(waypoint.y) + "), " + fine_text(waypoint.fine_x, waypoint.fine_y);
  return node;
}

Node target_slot_node(const TargetSlot& slot, const std::string& role) {
  Node node = Node::object();
  node.add("role", Node::string(role));
  node.add("tag", Node::integer(slot.tag));
  node.add("site_index", Node::integer(slot.site_index));
  // The log counts bases from 1: base_index 0 is its base 1.
  node.add("base_index", Node::integer(slot.base_index, "map point; the run log's base " +
                                                            std::to_string(slot.base_index + 1)));
  node.add("fine_x", Node::integer(slot.fine_x, fine_note(slot.fine_x)));
  node.add("fine_y", Node::integer(slot.fine_y, fine_note(slot.fine_y)));
  node.add("cell_x", Node::integer(cell_of_fine(slot.fine_x)));
  node.add("cell_y", Node::integer(cell_of_fine(slot.fine_y)));
  node.text_line = role + ": site " + std::to_string(slot.site_index) + ", tag " +
                   std::to_string(slot.tag) + ", base_index " + std::to_string(slot.base_index) +
                   ", " + fine_text(slot.fine_x, slot.fine_y);
  return node;
}

Node list_entry_node(const ListEntry& entry) {
  Node node = Node::object();
  // The stored index is added in both cases; the text_line of a struck entry leaves it out and
  // reads "struck, at (3, 5)" where another reads "site 7 at (3, 5)".
  node.add("site_index", Node::integer(entry.site_index, is_struck(entry) ? "struck" : ""));
  node.add("cell_x", Node::integer(entry.cell_x));
  node.add("cell_y", Node::integer(entry.cell_y));
  node.text_line =
      (is_struck(entry) ? "struck, " : "site " + std::to_string(entry.site_index) + " ") + "at " +
      cell_text(entry.cell_x, entry.cell_y);
  return node;
}

}  // namespace kit

}  // namespace mg
