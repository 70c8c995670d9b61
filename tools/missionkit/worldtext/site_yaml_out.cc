/*
 * Turns the site records of a world into the site_file section of its YAML. write_sites prints the
 * heading, the notes on what values the fields may take and the list key, then hands each record
 * to write_site, which prints one list item; both add their lines to the same YamlText, so the
 * order of calls is the order of the text. Sites keep the order of the file. Bytes that no field
 * shows go under kept_as_is, for a site's unused element slots and for what follows the last site,
 * so that import can give them back.
 */
#include "campaign/campaign_creation.h"
#include "missionkit/kit/record_nodes.h"
#include "missionkit/worldtext/world_yaml_writers.h"
#include "model/units.h"

namespace mg {

namespace kit {

namespace {

// Bit 15 is left out, as write_site gives it as objective_candidate. Kind bits 0x8005 give "[0,
// 2]", and no bits among the lower 15 give "[]".
std::string category_list(uint16_t kind_bits) {
  std::string out;
  for (int bit = 0; bit < 15; ++bit) {
    if (kind_bits & (1u << bit)) out += (out.empty() ? "" : ", ") + std::to_string(bit);
  }
  return "[" + out + "]";
}

// The element slots from the first whose element_id is 0, when any of their
// bytes is not 0.
std::string elements_after_end(const Site& site) {
  // With all ten slots in use end stops at 10, the copy below is empty and nothing is kept.
  size_t end = 0;
  while (end < 10 && site.elements[end].element_id != 0) ++end;
  // The slot that ends the list is part of the copy, since its other bytes may hold something
  // although its element_id is 0.
  const std::string rest =
      std::string(reinterpret_cast<const char*>(site.elements + end), sizeof(Element) * (10 - end));
  return rest.find_first_not_of('\0') == std::string::npos ? std::string() : rest;
}

void write_site(const Site& site, int index, const WorldText& world, YamlText& out) {
  const std::string name = site_name(site);
  // An empty name stands only for a tail of zeros. When the name is empty but the tail holds other
  // bytes, the tail is written as hex, or those bytes would be lost.
  const bool named =
      !name.empty() || record_bytes(site.tail).find_first_not_of('\0') == std::string::npos;
  if (named) {
    out.line(4, "- name: " + yaml_quoted(name), "site " + std::to_string(index));
  } else {
    out.line(4, "- tail: " + yaml_hex(record_bytes(site.tail), 8), "site " + std::to_string(index));
  }
  // The count serves only the remark beside stmp; it costs a pass over the whole map for each
  // site.
  long cells = 0;
  for (uint8_t value : world.map.cells) cells += value == site.stmp;
  const bool on_map = site.stmp >= kFirstTileCode && site.stmp < 128;
  out.line(6, "stmp: " + std::to_string(site.stmp),
           on_map ? "on " + std::to_string(cells) + " cells" : "never on the map");
  out.line(6, "group: " + std::to_string(site.group),
           site.group >= 1 && site.group <= 6 ? "" : "no group_table row");
  out.line(6, "objective_candidate: " + std::string(site.kind_bits & 0x8000 ? "true" : "false"));
  out.line(6, "categories: " + category_list(site.kind_bits),
           "campaign list " + std::to_string(site_category(site.kind_bits)));
  // One word packs both coordinates, x in the low byte and y in the high one: 0x0C05 gives cell_x
  // 5 and cell_y 12.
  out.line(6, "cell_x: " + std::to_string(site.cell & 0xFF));
  out.line(6, "cell_y: " + std::to_string(site.cell >> 8));
  out.line(6, "offset_x: " + std::to_string(site.offset_x));
  out.line(6, "offset_y: " + std::to_string(site.offset_y));
  out.line(6, "aux_word: " + std::to_string(site.aux_word));
  out.line(6, "mark_bits: " + hex_word(site.mark_bits));
  std::string elements;
  for (const Element& element : site.elements) {
    if (element.element_id == 0) break;
    elements += std::string(elements.empty() ? "" : ", ") +
                "{element_id: " + std::to_string(element.element_id) +
                ", rest: " + yaml_hex(record_bytes(element.rest), 0) + "}";
  }
  // The brackets are needed, as a bare key would read as null in YAML and not as an empty list.
  if (elements.empty()) {
    out.line(6, "elements: []");
  } else {
    out.line(6, "elements:");
    // Cuts the joined text back into one line for each element. In "{a}, {b}" the separator is
    // found at 2: the cut takes 3 characters, closing brace included, and the next start is 5,
    // past the comma and blank. The last element finds no separator and runs to the end.
    size_t start = 0;
    while (start < elements.size()) {
      const size_t end = elements.find("}, {", start);
      out.line(8, "- " + elements.substr(start, end == std::string::npos ? end : end + 1 - start));
      start = end == std::string::npos ? elements.size() : end + 3;
    }
  }
  if (const std::string after = elements_after_end(site); !after.empty()) {
    out.line(6, "kept_as_is:");
    out.line(8, "elements_after_end: " + yaml_hex(after, 10),
             "the slots from the first element_id 0 on");
  }
}

}  // namespace

void write_sites(const WorldText& world, const WorldFileNames& names, YamlText& out) {
  out.line(0, "site_file:", names.sites);
  out.comment(2, "At most 100 sites; import sorts them by stmp, keeping the order of sites that");
  out.comment(2, "share one, as the draws depend on it.");
  out.comment(2, "  name: the 64-byte tail as text, zeros after it (or tail: its 64 bytes);");
  out.comment(2, "  stmp: the tile code, 0 to 255, on the map when 32 to 127; group: 0 to");
  out.comment(2, "  255, the row of group_table when 1 to 6; objective_candidate: bit 15 of");
  out.comment(2, "  kind_bits;");
  out.comment(2, "  categories: its bits 0 to 14, the highest naming the campaign list;");
  out.comment(2, "  cell_x, cell_y: 0 to 255, where the site was last placed; offset_x,");
  out.comment(2, "  offset_y: fine units inside the cell, 0 to 4095; aux_word: -32768 to");
  out.comment(2, "  32767, only tested for 0; mark_bits: 0 to 0xFFFF; elements: at most 10,");
  out.comment(2, "  element_id 1 to 32767 or negative (0 ends the list), rest 6 bytes.");
  out.line(2, "sites:" + std::string(world.sites.sites.empty() ? " []" : ""));
  for (size_t i = 0; i < world.sites.sites.size(); ++i) {
    write_site(world.sites.sites[i], static_cast<int>(i), world, out);
  }
  if (!world.sites.trailing_bytes.empty()) {
    out.line(2, "kept_as_is:");
    out.line(4, "trailing_bytes: " + yaml_hex(world.sites.trailing_bytes, 6),
             "after the last site, not read");
  }
  out.blank();
}

}  // namespace kit

}  // namespace mg
