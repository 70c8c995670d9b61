/*
 * Turns the site_file section of a world's YAML into Site records. read_sites reads each site in
 * the order listed, read_site fills its fields and leaves the elements to read_elements, and the
 * finished records are appended to the imported world in stmp order. Problems are reported to the
 * shared YamlReader and reading mostly goes on, so a returned Site means something only if the
 * reader has not failed.
 */
#include <algorithm>
#include <cstring>
#include <numeric>

#include "missionkit/worldtext/world_yaml_sections.h"
#include "missionkit/worldtext/yaml_fields.h"
#include "model/site_table.h"

namespace mg {

namespace kit {

namespace {

// Fills the element slots from the front, then puts any kept bytes in the slots behind them. Slots
// given by neither stay zero, as read_site starts from a zeroed Site, and a zero element_id ends
// the list.
void read_elements(YamlReader& in, const YamlMapping& fields, Site& site, const std::string& what) {
  size_t count = 0;
  if (const int node = fields.get("elements"); node >= 0) {
    const std::vector<int> items =
        bounded_list(in, node, 10, what + ".elements", "a site holds at most 10 elements");
    for (; count < items.size(); ++count) {
      const std::string item = at_index(what + ".elements", count);
      const YamlMapping element = in.mapping(items[count], {"element_id", "rest"}, item);
      const int id = in.required(element, items[count], "element_id", item);
      Element& slot = site.elements[count];
      if (id >= 0) {
        slot.element_id =
            static_cast<int16_t>(in.number(id, kInt16Low, kInt16High, item + ".element_id"));
      }
      // Judged only while nothing has failed, so an earlier error does not bring a second message
      // about the same element.
      if (id >= 0 && !in.failed() && slot.element_id == 0) {
        in.fail(id, item + ".element_id 0 ends the list; leave the element out");
      }
      const std::string rest = sized_bytes(in, element, "rest", sizeof slot.rest, item);
      std::memcpy(slot.rest, rest.data(), sizeof slot.rest);
    }
  }
  const int kept_node = fields.get("kept_as_is");
  if (kept_node < 0) return;
  const YamlMapping kept = in.mapping(kept_node, {"elements_after_end"}, what + ".kept_as_is");
  const int after = kept.get("elements_after_end");
  if (after < 0) return;
  // The kept bytes must fill all the slots left over: with 3 elements listed, that is 7 elements'
  // worth. With 10 listed it is none, so the check of the first two bytes below is skipped and the
  // copy moves nothing.
  const size_t size = sizeof(Element) * (10 - count);
  const std::string bytes = sized_bytes(in, kept, "elements_after_end", size, what + ".kept_as_is");
  // These two bytes are the element_id of the first slot after the list. If they were not zero,
  // the kept bytes would lengthen the list.
  if (!in.failed() && size > 0 && (bytes[0] != 0 || bytes[1] != 0)) {
    in.fail(after, what +
                       ".kept_as_is.elements_after_end must start with an element_id of 0, "
                       "which ends the list");
  }
  std::memcpy(site.elements + count, bytes.data(), size);
}

}  // namespace

Site read_site(YamlReader& in, int node, const std::string& what) {
  const YamlMapping fields = in.mapping(
      node,
      {"name", "tail", "stmp", "group", "objective_candidate", "categories", "cell_x", "cell_y",
       "offset_x", "offset_y", "aux_word", "mark_bits", "elements", "kept_as_is"},
      what);
  // Zeroed first, so each optional field left out of the YAML reads as 0; only stmp and group are
  // required.
  Site site{};
  if (const int stmp = in.required(fields, node, "stmp", what); stmp >= 0) {
    site.stmp = static_cast<uint8_t>(in.number(stmp, 0, 255, what + ".stmp"));
  }
  if (const int group = in.required(fields, node, "group", what); group >= 0) {
    site.group = static_cast<uint8_t>(in.number(group, 0, 255, what + ".group"));
  }
  if (fields.has("name") && fields.has("tail")) {
    in.fail(fields.get("tail"), what + " gives both name and tail; they are one field");
  }
  if (const int name = fields.get("name"); name >= 0) {
    const std::string text = in.byte_text(name, what + ".name");
    if (text.size() > sizeof site.tail) {
      in.fail(name,
              what + ".name is " + std::to_string(text.size()) + " characters; the tail holds 64");
    }
    // The length is capped because reading goes on after the failure above, and a longer name
    // would run past the tail. A shorter name leaves zeros behind it.
    std::memcpy(site.tail, text.data(), std::min(text.size(), sizeof site.tail));
  }
  const std::string tail =
      fields.has("tail") ? sized_bytes(in, fields, "tail", sizeof site.tail, what) : std::string();
  if (!tail.empty()) std::memcpy(site.tail, tail.data(), sizeof site.tail);
  if (const int candidate = fields.get("objective_candidate"); candidate >= 0) {
    // Bit 15 of kind_bits is the candidate flag; the categories below use bits 0 to 14 of the same
    // word, so their range stops at 14.
    if (in.boolean(candidate, what + ".objective_candidate")) site.kind_bits |= 0x8000;
  }
  if (const int categories = fields.get("categories"); categories >= 0) {
    const std::vector<int> bits = in.sequence(categories, what + ".categories");
    for (size_t i = 0; i < bits.size(); ++i) {
      const long bit = in.number(bits[i], 0, 14, at_index(what + ".categories", i));
      // The bit already being set is what shows a repeated category.
      if (!in.failed() && (site.kind_bits & (1u << bit))) {
        in.fail(bits[i], at_index(what + ".categories", i) + ": category " + std::to_string(bit) +
                             " given twice");
      }
      site.kind_bits = static_cast<uint16_t>(site.kind_bits | (1u << bit));
    }
  }
  const long x = in.number_or(fields, "cell_x", 0, 0, 255, what);
  const long y = in.number_or(fields, "cell_y", 0, 0, 255, what);
  // The cell is a row-by-row index into the map: x 10, y 2 gives 522.
  site.cell = static_cast<uint16_t>(y * 256 + x);
  site.offset_x = word_field(in, fields, "offset_x", what);
  site.offset_y = word_field(in, fields, "offset_y", what);
  site.aux_word = word_field(in, fields, "aux_word", what);
  site.mark_bits = static_cast<uint16_t>(in.number_or(fields, "mark_bits", 0, 0, 0xFFFF, what));
  read_elements(in, fields, site, what);
  return site;
}

// Sorted by stmp as the generator's search needs; sites of one stmp keep
// their order, which the draws depend on.
void read_sites(YamlReader& in, int node, ImportedYaml& imported) {
  const std::string what = "site_file";
  const YamlMapping fields = in.mapping(node, {"sites", "kept_as_is"}, what);
  std::vector<Site> sites;
  // Runs parallel to sites, so that each record can be traced back to its place in the YAML.
  std::vector<int> nodes;
  if (const int list = in.required(fields, node, "sites", what); list >= 0) {
    nodes =
        bounded_list(in, list, kMaxSites, what + ".sites", "the site file holds at most 100 sites");
    for (size_t i = 0; i < nodes.size(); ++i) {
      sites.push_back(read_site(in, nodes[i], at_index(what + ".sites", i)));
    }
  }
  // Indices are sorted rather than records, so one order serves both sites and nodes. Sites with
  // stmp 40, 35, 40 give the order 1, 0, 2.
  std::vector<size_t> order(sites.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sites[a].stmp < sites[b].stmp; });
  for (size_t i : order) {
    imported.world.sites.sites.push_back(sites[i]);
    // Appended in step with the site, so entry i of site_nodes belongs to entry i of the sorted
    // sites.
    imported.site_nodes.push_back(nodes[i]);
  }
  if (const int kept = fields.get("kept_as_is"); kept >= 0) {
    const YamlMapping bytes = in.mapping(kept, {"trailing_bytes"}, what + ".kept_as_is");
    imported.world.sites.trailing_bytes =
        optional_bytes(in, bytes, "trailing_bytes", what + ".kept_as_is");
  }
}

}  // namespace kit

}  // namespace mg
