/*
 * Writes a TheatreText as the theatre_data section, laid out for read_theatre to take back.
 * Points, waypoints and slots come first with notes on their roles, and the parts without a known
 * use follow under kept_as_is. The world is needed just for its number of ranges, which tells
 * which map points are home bases.
 */
#include "missionkit/kit/record_nodes.h"
#include "missionkit/worldtext/world_yaml_writers.h"
#include "model/units.h"

namespace mg {

namespace kit {

// Goes through fine units, of which a cell has 4096, so the shift by 12 drops the place inside the
// cell. A coarse x of 300 is 9600 fine units and lies in cell 2.
std::string cell_of_coarse(int16_t x, int16_t y) {
  return cell_text(fine_from_coarse(x) >> 12, fine_from_coarse(y) >> 12);
}

void write_theatre(const TheatreText& theatre, const WorldText& world, const WorldFileNames& names,
                   YamlText& out) {
  // Both counts are made int so that their difference can go below 0. As unsigned sizes it would
  // wrap round, and no point would be marked as a home base.
  const int points = static_cast<int>(theatre.map_points.size());
  const int ranges = static_cast<int>(world.ranges.ranges.size());
  out.line(0, "theatre_data:", names.theatre);
  out.comment(2, "Map points in coarse units (32 fine units; a cell is 128), at most 110; the");
  out.comment(2, "last one of them for each range is its home base, in range order. rest: 6");
  out.comment(2, "bytes the generator carries unread.");
  out.line(2, "map_points:" + std::string(points == 0 ? " []" : ""));
  for (int i = 0; i < points; ++i) {
    const MapPoint& point = theatre.map_points[i];
    std::string role = "cell " + cell_of_coarse(point.x, point.y);
    // The bases are matched from the end of the list: with 10 points and 3 ranges, points 7, 8 and
    // 9 belong to ranges 0, 1 and 2. With 2 points and 3 ranges the difference is -1, so the
    // points go to ranges 1 and 2 and range 0 has none.
    if (i >= points - ranges)
      role += ", home base of range " + std::to_string(i - (points - ranges));
    out.line(4,
             "- {x: " + std::to_string(point.x) + ", y: " + std::to_string(point.y) +
                 ", rest: " + yaml_hex(record_bytes(point.rest), 0) + "}",
             role);
  }
  out.comment(2, "The first waypoints and target slots; a mission overwrites all but the");
  out.comment(2, "slots' tags. x, y coarse (-32768 to 32767), fine_x, fine_y fine (32 bits).");
  out.line(2, "waypoints:");
  // The target slots use this list too, shifted by one, so its two middle entries must stay
  // primary and secondary in that order.
  const char* const roles[4] = {"takeoff base", "primary", "secondary", "landing base"};
  for (int k = 0; k < 4; ++k) {
    const Waypoint& w = theatre.waypoints[k];
    out.line(4,
             "- {x: " + std::to_string(w.x) + ", y: " + std::to_string(w.y) + ", fine_x: " +
                 std::to_string(w.fine_x) + ", fine_y: " + std::to_string(w.fine_y) + "}",
             roles[k]);
  }
  out.line(2, "target_slots:", "primary and secondary; the tertiary is not in the file");
  for (int k = 0; k < 2; ++k) {
    const TargetSlot& s = theatre.target_slots[k];
    out.line(4,
             "- {tag: " + std::to_string(s.tag) + ", site_index: " + std::to_string(s.site_index) +
                 ", base_index: " + std::to_string(s.base_index) + ", fine_x: " +
                 std::to_string(s.fine_x) + ", fine_y: " + std::to_string(s.fine_y) + "}",
             roles[k + 1]);
  }
  out.line(2, "kept_as_is:");
  out.line(4,
           "words_after_count: [" + std::to_string(theatre.words_after_count[0]) + ", " +
               std::to_string(theatre.words_after_count[1]) + "]",
           "two words after the map point count");
  out.line(4, "skipped_record_count: " + std::to_string(theatre.skipped_record_count),
           "records of 38 bytes passed over");
  // Written even when there are no records, next to the count that fixes its length; the two have
  // to be changed together or the import refuses them.
  out.line(4, "skipped_records: " + yaml_hex(theatre.skipped_records, 6),
           "their bytes, count x 38 modulo 65536");
  out.line(4, "skip_length: " + std::to_string(theatre.skip_length),
           "bytes passed over before the last words");
  // The two keys are left out for a negative skip_length because read_theatre_kept refuses them
  // there. A skip_length of 0 still has last words, with no skipped bytes before them.
  if (theatre.skip_length >= 0) {
    out.line(4, "skipped_bytes: " + yaml_hex(theatre.skipped_bytes, 6));
    out.line(4,
             "last_words: [" + std::to_string(theatre.last_words[0]) + ", " +
                 std::to_string(theatre.last_words[1]) + "]",
             "two words not used");
  } else {
    out.comment(4, "a negative skip_length moves back: the last words are earlier bytes");
  }
  if (!theatre.trailing_bytes.empty()) {
    out.line(4, "trailing_bytes: " + yaml_hex(theatre.trailing_bytes, 6), "after the last word");
  }
  // Set when the file stopped before its last field. The fields above that lie past the stop are
  // then the zeros filled in on reading, and the length lets theatre_bytes cut them off again.
  if (theatre.file_length) {
    out.line(4, "file_length: " + std::to_string(static_cast<long>(*theatre.file_length)),
             "the file ends early; what lies past it reads as 0");
  }
  out.blank();
}

}  // namespace kit

}  // namespace mg
