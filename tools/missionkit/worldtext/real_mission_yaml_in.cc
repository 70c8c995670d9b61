/*
 * Builds the real mission data from its YAML section: the last group, the groups of records, the
 * record total and any trailing bytes. Range numbers are checked against range_count, so the
 * caller must know the number of ranges first. Errors are recorded in the YamlReader, and whatever
 * was gathered is still returned.
 */
#include <algorithm>

#include "missionkit/worldtext/world_yaml_sections.h"
#include "missionkit/worldtext/yaml_fields.h"

namespace mg {

namespace kit {

RealMissionsText read_real_missions(YamlReader& in, int node, size_t range_count) {
  const std::string what = "real_mission_file";
  const YamlMapping fields =
      in.mapping(node, {"last_group", "record_total", "groups", "kept_as_is"}, what);
  RealMissionsText real;
  if (const int last = in.required(fields, node, "last_group", what); last >= 0) {
    real.last_group =
        static_cast<int16_t>(in.number(last, kInt16Low, kInt16High, what + ".last_group"));
  }
  // Runs on across the groups, because the limit holds for the whole file.
  size_t records = 0;
  if (const int list = in.required(fields, node, "groups", what); list >= 0) {
    const std::vector<int> groups = bounded_list(in, list, kMaxMissionGroups, what + ".groups",
                                                 "the real mission file holds at most 20 groups");
    for (size_t g = 0; g < groups.size(); ++g) {
      const std::string group = at_index(what + ".groups", g);
      const std::vector<int> items = in.sequence(groups[g], group);
      // Only a group of exactly one record is refused; an empty group passes.
      if (!in.failed() && items.size() == 1) {
        in.fail(groups[g], group + " holds a single record: a mission draws two different ones");
      }
      // The reference is good for this group only, as the next emplace_back may move the groups.
      std::vector<MissionRecord>& out = real.groups.emplace_back();
      for (size_t k = 0; k < items.size(); ++k) {
        const std::string item = at_index(group, k);
        if (++records > kMaxMissionRecords) {
          in.fail(items[k], item + ": the real mission file holds at most 10923 records");
          return real;
        }
        const YamlMapping record = in.mapping(items[k], {"range_number", "cell_x", "cell_y"}, item);
        MissionRecord added{};
        if (const int range = in.required(record, items[k], "range_number", item); range >= 0) {
          // Range numbers count from 1. With no ranges the upper limit would be 0, below the lower
          // one, so it is raised to 1 and the test below reports that case in its own words.
          added.range_number = static_cast<int16_t>(
              in.number(range, 1, static_cast<long>(std::max<size_t>(range_count, 1)),
                        item + ".range_number (a range of the range file)"));
        }
        if (!in.failed() && range_count == 0)
          in.fail(items[k], item + " names a range, but the range file has none");
        const int x = in.required(record, items[k], "cell_x", item);
        const int y = in.required(record, items[k], "cell_y", item);
        if (x >= 0)
          added.cell_x =
              static_cast<int16_t>(in.number(x, 0, 255, item + ".cell_x (a map column)"));
        if (y >= 0)
          added.cell_y = static_cast<int16_t>(in.number(y, 0, 255, item + ".cell_y (a map row)"));
        out.push_back(added);
      }
    }
  }
  // This must follow the groups, because record_sum(real) is both the fallback and the upper
  // limit. With a sum of 0 the limit is raised to 1, so that it does not fall below the lower one.
  real.record_total =
      static_cast<int16_t>(in.number_or(fields, "record_total", record_sum(real), 1,
                                        record_sum(real) > 0 ? record_sum(real) : 1, what));
  if (const int kept_node = fields.get("kept_as_is"); kept_node >= 0) {
    const YamlMapping kept = in.mapping(kept_node, {"trailing_bytes"}, what + ".kept_as_is");
    real.trailing_bytes = optional_bytes(in, kept, "trailing_bytes", what + ".kept_as_is");
  }
  return real;
}

}  // namespace kit

}  // namespace mg
