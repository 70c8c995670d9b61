/*
 * Decodes a theatre data file into map points, waypoints, target slots and the framing around the
 * skipped records. The roles of the map points also depend on a second file, the range file with
 * the same stem, and without it only the role names change. Bad data ends the decoding with the
 * problem alone, while a skip that does not fit or a missing end is noted beside the fields.
 */
#include "missionkit/decode/decoders.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/record_nodes.h"
#include "world/range_file.h"
#include "world/theatre_file.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

// Indexed as theatre.waypoints is, so the order here decides which waypoint gets which role.
const char* const kWaypointRoles[4] = {"takeoff base", "primary", "secondary", "landing base"};

// The range count of the range file beside the theatre data file, which says
// which map points are home bases; -1 when there is none.
int sibling_range_count(FileStore& files, const std::string& path) {
  // Drops a four-character extension, which the path must have: "maps/north.dat" becomes
  // "maps/north", and range_file_name makes the neighbour's name from that.
  const std::string stem = path.substr(0, path.size() - 4);
  RangeSet ranges;
  if (!read_range_file(files, range_file_name(stem), ranges).ok()) return -1;
  return ranges.count;
}

// The home bases are the last points, one per range in range order: with 20 points and 4 ranges,
// point 16 belongs to range 0 and point 19 to range 3. This test comes first, so in a short list
// point 1 or 2 can be a home base. With ranges at -1 no home base is named.
std::string map_point_role(int index, int count, int ranges) {
  if (ranges >= 0 && index >= count - ranges) {
    return "home base of range " + std::to_string(index - (count - ranges));
  }
  if (index == 1) return "holds the primary once placed";
  if (index == 2) return "holds the secondary once placed";
  return "map point";
}

}  // namespace

Result<Node> decode_theatre_file(const std::string& path) {
  PathFiles files;
  Theatre theatre;
  TheatreDataFraming framing;
  const Status status = read_theatre_data(files, path, theatre, &framing);
  if (!status.ok() && status.code() != Code::kBadData) {
    return work_failure(cannot_read(path, status.failure()));
  }
  Node root = file_root(path, "theatre data file");
  if (status.code() == Code::kBadData) {
    add_problem(root, status.failure().message);
    return root;
  }
  const int count = theatre.map_point_count;
  const int ranges = sibling_range_count(files, path);
  root.add("map_point_count", Node::integer(count));
  Node& points = root.add("map_points", Node::array());
  for (int i = 0; i < count; ++i) {
    const std::string role = map_point_role(i, count, ranges);
    Node& point = points.push(Node::object());
    point.add("index", Node::integer(i));
    point.add("role", Node::string(role));
    append_members(point, map_point_node(theatre.map_points[i]));
    point.text_line = role + ": " + point.text_line;
  }
  root.add("skipped_records", Node::integer(framing.skipped_records, "records of 38 bytes"));
  Node& waypoints = root.add("waypoints", Node::array());
  for (int k = 0; k < 4; ++k)
    waypoints.push(waypoint_node(theatre.waypoints[k], kWaypointRoles[k]));
  Node& slots = root.add("target_slots", Node::array());
  slots.push(target_slot_node(theatre.target_slots[0], "primary"));
  slots.push(target_slot_node(theatre.target_slots[1], "secondary"));
  root.add("skip_length", Node::integer(framing.skip_length, "bytes"));
  // 1724 records take 65512 bytes and still fit, 1725 take 65550 and do not. A negative count is
  // caught by its own test, since its product is never above the limit.
  if (static_cast<int>(framing.skipped_records) * 38 > 0xFFFF || framing.skipped_records < 0) {
    add_problem(root, path + ": " + std::to_string(framing.skipped_records) +
                          " skipped records of 38 bytes do not fit the 16-bit skip");
  }
  if (!framing.complete) add_problem(root, path + ": the file ends before its last word");
  return root;
}

}  // namespace kit

}  // namespace mg
