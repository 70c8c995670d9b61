/*
 * Builds the YAML text of a world, one top-level section after another, in a YamlText whose
 * content is taken at the end. File names, meanings and limits go in as YAML comments, which carry
 * no values for the import. Values stand under their keys, and bytes that fit no field go under
 * kept_as_is. An optional part the world lacks gets no key, and read_world_yaml then leaves that
 * part unset.
 */
#include "campaign/balance_file.h"
#include "missionkit/worldtext/balance_lines.h"
#include "missionkit/worldtext/world_yaml_writers.h"

namespace mg {

namespace kit {

namespace {

// Comments only: the import takes the world's name from --name or the YAML's file name, not from
// here.
void write_header(const WorldYamlFrame& frame, YamlText& out) {
  out.comment(0, "World " + frame.world + " as text, written by " + frame.program + " (export).");
  out.comment(0, "Edit it and the map picture, then write the world's files back with");
  out.comment(0, "  missionkit import THIS_FOLDER WORLD_FOLDER [--name WORLD]");
  out.comment(0, "Numbers are decimal, or hexadecimal after 0x. Byte strings are hexadecimal");
  out.comment(0, "pairs, blanks and line breaks between them not counting. Texts are in double");
  out.comment(0, "quotes; each character is one byte of the file: write a byte beyond ASCII as");
  out.comment(0, "\\xNN (a character U+0080 to U+00FF stands for the byte of its number, and");
  out.comment(0, "one beyond is refused). The file itself is UTF-8, indented with spaces.");
  out.comment(0, "kept_as_is holds what the generator passes over, so nothing is lost; change");
  out.comment(0, "it only to change those bytes. Unknown keys are refused.");
  out.blank();
}

void write_real_missions(const RealMissionsText& real, const WorldFileNames& names, YamlText& out) {
  out.line(0, "real_mission_file:", names.real_missions);
  out.comment(2, "At most 20 groups, 10923 records in all; each group with records holds at");
  out.comment(2, "least two. range_number: 1 to the range count, whose home base the mission");
  out.comment(2, "flies from; cell_x, cell_y: the target cell, 0 to 255.");
  out.line(2, "last_group: " + std::to_string(real.last_group),
           "the group the last historical run drew");
  // Written only when it says something the groups do not. Groups of 2 and 3 records with a total
  // of 5 get no line; with a total of 7 the line is needed, or the import would go back to 5.
  if (real.record_total != record_sum(real)) {
    out.line(2, "record_total: " + std::to_string(real.record_total),
             "the modulus of the group draw; left out, the sum of the group sizes");
  }
  // A bare key would be null in YAML rather than an empty list, so no groups at all is spelled out
  // as [].
  out.line(2, "groups:" + std::string(real.groups.empty() ? " []" : ""));
  for (size_t g = 0; g < real.groups.size(); ++g) {
    const std::string group = "group " + std::to_string(static_cast<long>(g));
    // An empty group keeps its place in the list, since a group is known by its position: dropping
    // it would renumber those after it.
    if (real.groups[g].empty()) {
      out.line(4, "- []", group);
      continue;
    }
    out.line(4, "-", group);
    for (const MissionRecord& record : real.groups[g]) {
      out.line(6, "- {range_number: " + std::to_string(record.range_number) +
                      ", cell_x: " + std::to_string(record.cell_x) +
                      ", cell_y: " + std::to_string(record.cell_y) + "}");
    }
  }
  if (!real.trailing_bytes.empty()) {
    out.line(2, "kept_as_is:");
    out.line(4, "trailing_bytes: " + yaml_hex(real.trailing_bytes, 6),
             "after the last record, not read");
  }
  out.blank();
}

// The position in the list is the list's number, so every period is written, in order. Periods 3,
// 12 and so on give "[3, 12, ...]"; out is empty only before the first, which therefore gets no
// comma.
std::string period_list(const int16_t (&periods)[kListCount]) {
  std::string out;
  for (int16_t period : periods) out += (out.empty() ? "" : ", ") + std::to_string(period);
  return "[" + out + "]";
}

void write_balance(const BalanceText& balance, YamlText& out) {
  // The world keeps the balance file as bytes; the numbers are worked out from them here so that
  // people can edit them.
  int16_t periods[kListCount] = {};
  [[maybe_unused]] const Status read = parse_balance_file(balance.bytes, periods);
  out.line(0, "balance_file:", kBalanceFileName);
  out.line(2, "periods: " + period_list(periods), "lists 0 to 10, each 1 to 32767");
  out.line(2, "kept_as_is:");
  const BalanceLines lines = balance_lines(balance.bytes, periods);
  // In the plain form a period stands in one place only, so changing it under periods is enough: a
  // line of 12, a blank and a word is split into period 12 and the text from the blank on. Any
  // other layout is kept as the whole text, and an edited period must then be changed in both
  // places.
  if (lines.plain) {
    out.comment(4, "each line is its period, this text, CR LF");
    out.line(4, "text_after_numbers:");
    // Texts pair with periods by position. The quotes keep leading blanks, which an unquoted YAML
    // text would lose.
    for (const std::string& text : lines.after) out.line(6, "- " + yaml_quoted(text));
    if (!lines.trailing.empty()) {
      out.line(4, "trailing_text: " + yaml_quoted(lines.trailing), "after the eleventh line");
    }
  } else {
    out.comment(4, "the file's exact text, which the periods above must agree with");
    out.line(4, "file_text: " + yaml_quoted(balance.bytes));
  }
  out.blank();
}

}  // namespace

std::string world_yaml(const WorldText& world, const WorldYamlFrame& frame) {
  YamlText out;
  const WorldFileNames names = world_file_names(frame.world);
  write_header(frame, out);
  if (world.theatre) {
    write_theatre(*world.theatre, world, names, out);
  } else {
    // A comment stands in for the missing section, so the import finds no theatre_data key and the
    // world stays without one.
    out.comment(0, "theatre_data: left out, as the world has no " + names.theatre);
    out.blank();
  }
  write_map(world, frame, out);
  write_sites(world, names, out);
  write_ranges(world, names, out);
  if (world.real_missions) write_real_missions(*world.real_missions, names, out);
  if (world.balance) write_balance(*world.balance, out);
  write_saved_map(world, frame, out);
  // Names are quoted because a comma or bracket in one would otherwise split or end the list.
  if (!frame.copies.empty()) {
    std::string list;
    for (const std::string& name : frame.copies)
      list += (list.empty() ? "" : ", ") + yaml_quoted(name);
    out.line(0, "copies: [" + list + "]", "files beside this one, copied as they are");
  }
  return out.take();
}

}  // namespace kit

}  // namespace mg
