/*
 * Decodes a mission file, one fixed-size MissionFile record, into a node tree for showing.
 * decode_mission_file reads the bytes and passes them to decode_mission_bytes, which also serves
 * callers that already hold them in memory. The size is checked before the bytes are copied into
 * the struct; after that, departures from the expected constants are noted as problems and the
 * whole tree is still returned.
 */
#include <cstring>

#include "missionkit/decode/decoders.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/record_nodes.h"
#include "missionkit/kit/words.h"
#include "model/run_modes.h"
#include "output/mission_file.h"

namespace mg {

namespace kit {

namespace {

// Indexed by position in the file's waypoints and target slots, so the order here must follow the
// order of the records.
const char* const kWaypointRoles[4] = {"takeoff base", "primary", "secondary", "landing base"};
const char* const kSlotRoles[3] = {"primary", "secondary", "tertiary"};

template <size_t size>
bool all_spaces(const char (&field)[size]) {
  for (char c : field) {
    if (c != ' ') return false;
  }
  return true;
}

// Character fields are passed with their array size, so they need no terminating NUL and bytes
// after a NUL are kept.
void add_header(Node& root, const MissionFile& mission) {
  root.add("world_name_2", Node::string({mission.world_name_2, sizeof mission.world_name_2}));
  // group_of_row answers 0 for bytes that match no group. The 0 is still shown as the group, and
  // check_constants reports it.
  const int group = group_of_row(mission.group_row);
  root.add("group_row",
           Node::bytes({reinterpret_cast<const char*>(mission.group_row), 4},
                       group != 0 ? "group " + std::to_string(group) : "no group's row"));
  root.add("group", Node::integer(group));
  root.add("world_name_3", Node::string({mission.world_name_3, sizeof mission.world_name_3}));
  root.add("zero", Node::integer(mission.zero));
  Node& fixed = root.add("fixed_words", Node::array());
  for (int16_t word : mission.fixed_words) fixed.push(Node::integer(word));
  root.add("seed", Node::integer(mission.seed));
  root.add("mode", Node::integer(mission.mode, mode_note(mission.mode)));
  root.add("mission_number", Node::integer(mission.mission_number));
  root.add("mission_count", Node::integer(mission.mission_count));
}

// Checks the parts that should be the same in each mission file, and the group row, which must be
// one from the table. Each check stands alone, so one file can collect several problems.
void check_constants(Node& root, const std::string& path, const MissionFile& mission) {
  if (group_of_row(mission.group_row) == 0) {
    add_problem(root, path + ": bytes 2 to 5 are no row of group_table");
  }
  if (mission.zero != 0) add_problem(root, path + ": byte 9 is not 0");
  if (std::memcmp(mission.fixed_words, kMissionFixedWords, sizeof kMissionFixedWords) != 0) {
    add_problem(root, path + ": the words at 10 to 17 are not 720, 24000, 0, 22000");
  }
  if (!all_spaces(mission.spaces_14) || !all_spaces(mission.spaces_42) ||
      !all_spaces(mission.spaces_18)) {
    add_problem(root, path + ": the space runs at 18, 38 and 82 hold other bytes");
  }
}

}  // namespace

Result<Node> decode_mission_file(const std::string& path) {
  MG_ASSIGN_OR_RETURN(const std::string bytes, read_whole_file(path));
  return decode_mission_bytes(path, bytes);
}

Node decode_mission_bytes(const std::string& path, const std::string& bytes) {
  Node root = file_root(path, "mission file");
  root.add("size", Node::integer(static_cast<int64_t>(bytes.size()), "bytes"));
  // The size must match exactly. A shorter file would make the memcpy below read past the end of
  // the bytes, and a longer one is refused as well; in both cases the tree ends after the size and
  // the problem.
  if (bytes.size() != sizeof(MissionFile)) {
    add_problem(root, path + ": a mission file is " + std::to_string(sizeof(MissionFile)) +
                          " bytes, this one " + std::to_string(bytes.size()));
    return root;
  }
  MissionFile mission;
  std::memcpy(&mission, bytes.data(), sizeof mission);
  add_header(root, mission);
  Node& waypoints = root.add("waypoints", Node::array());
  for (int k = 0; k < 4; ++k)
    waypoints.push(waypoint_node(mission.waypoints[k], kWaypointRoles[k]));
  Node& slots = root.add("target_slots", Node::array());
  for (int k = 0; k < 3; ++k) slots.push(target_slot_node(mission.target_slots[k], kSlotRoles[k]));
  Node& sites = root.add("sites", Node::array());
  // Site k belongs to target slot k: the index is taken from the slot, and the details from the
  // copy of the site stored in the mission file, so no site file is needed.
  for (int k = 0; k < 3; ++k) {
    Node& site = sites.push(Node::object());
    site.add("role", Node::string(kSlotRoles[k]));
    site.add("site_index", Node::integer(mission.target_slots[k].site_index));
    append_members(site, site_node(mission.sites[k]));
  }
  check_constants(root, path, mission);
  return root;
}

}  // namespace kit

}  // namespace mg
