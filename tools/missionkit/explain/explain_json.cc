// explain --json: every event of the run as one object, with the draws of
// its step, and the run's summary, for scripts.
#include <cstdio>
#include <initializer_list>

#include "missionkit/decode/decoders.h"
#include "missionkit/explain/explain.h"
#include "missionkit/kit/words.h"
#include "output/mission_file.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

// Files written up to this size carry their bytes (a campaign file's most is
// 4,570); a restored world map does not.
constexpr size_t kHexLimit = 8192;

// A field of an event: its name and a number or a flag.
struct Field {
  // Not owned: callers pass string literals, which outlive the list of fields.
  const char* key;
  int64_t number;
  // Chooses between a JSON boolean and an integer for the same stored number, so a flag comes out
  // as true and not as 1.
  bool is_flag = false;
};

// Stores the flag as 1 or 0 and marks it, so that event_node turns it back into a boolean.
Field flag(const char* key, bool value) {
  return {key, value ? 1 : 0, true};
}

// Starts an event object with its name under "event", followed by the number and flag fields. Text
// and nested values do not fit in a Field; callers add those to the returned node.
Node event_node(const char* name, std::initializer_list<Field> fields = {}) {
  Node node = Node::object();
  node.add("event", Node::string(name));
  for (const Field& field : fields) {
    node.add(field.key,
             field.is_flag ? Node::boolean(field.number != 0) : Node::integer(field.number));
  }
  return node;
}

// One overload of payload_node exists for each kind of event, and events_node picks it by type. A
// new kind in the event variant needs an overload here, or that call no longer compiles.
Node payload_node(const PassStarted& event) {
  return event_node("free_pass_started", {{"pass", event.pass}});
}

// cell_x and cell_y: the cell the site was last placed on, the primary's own
// when it was placed.
Node payload_node(const FreePrimary& event) {
  // The range is given as recorded, negative when the primary was not placed; "placed" spells the
  // same test out for scripts. The cell is split into x from its low byte and y from the bits
  // above.
  return event_node("free_primary_drawn", {{"site", event.site},
                                           {"stmp", event.stmp},
                                           {"group", event.group},
                                           {"range", event.range},
                                           flag("placed", event.range >= 0),
                                           {"cell_x", event.cell & 0xFF},
                                           {"cell_y", event.cell >> 8}});
}

// Unlike the story, this gives the raw attempt count with the successful attempt included, and
// leaves it to the reader to take that one off. The unsigned draw count is cast because a braced
// Field allows no narrowing.
Node payload_node(const SearchEnded& event) {
  const NearbySearch& search = event.search;
  Node node =
      event_node("nearby_search_ended", {{"slot", search.slot},
                                         {"range", search.range},
                                         {"group", event.group},
                                         {"attempts", search.attempts},
                                         {"search_draws", static_cast<int64_t>(search.draws)},
                                         {"site", search.site},
                                         flag("found", search.site != kNoSite),
                                         {"cell_x", search.cell & 0xFF},
                                         {"cell_y", search.cell >> 8}});
  node.add("role", Node::string(slot_role(search.slot)));
  Node& failures = node.add("failures", Node::object());
  // Each kind of failure is written, also when its count is 0, so scripts find the same keys in
  // each search.
  for (int k = 0; k < kAttemptFailureKinds; ++k) {
    failures.add(failure_key(static_cast<AttemptFailure>(k)), Node::integer(search.failures[k]));
  }
  return node;
}

// A run without a losses event has no such object; the story's wording for a missing losses file
// has no counterpart among the events.
Node payload_node(const LossesApplied& event) {
  return event_node("losses_applied", {{"records", event.records},
                                       {"entries_struck", event.entries_struck},
                                       flag("objective_struck", event.objective_struck)});
}

// "gives_primary" states outright what the story works out from the order of events: whether this
// draw ended the search for a due list.
Node payload_node(const ListDrawn& event) {
  return event_node("list_drawn", {{"list", event.list},
                                   {"counter", event.counter},
                                   {"period", event.period},
                                   {"usable", event.usable},
                                   flag("gives_primary", event.gives_primary)});
}

// position: the usable entries of the list before the one taken.
Node payload_node(const PrimaryTaken& event) {
  // "position" counts from 0, so the value 0 here is "usable entry 1" in the story. "entries"
  // includes the struck ones, "usable" does not.
  return event_node("campaign_primary_taken", {{"list", event.list},
                                               {"site", event.entry.site_index},
                                               {"cell_x", event.entry.cell_x},
                                               {"cell_y", event.entry.cell_y},
                                               {"range", event.range},
                                               {"position", event.position},
                                               {"usable", event.usable},
                                               {"entries", event.entries}});
}

// A pick that failed still appears, with the number for kNoSite under "site"; there is no separate
// flag for it as there is for a nearby search.
Node payload_node(const GroupPick& event) {
  Node node = event_node("group_pick", {{"slot", event.slot},
                                        {"group", event.group},
                                        {"usable", event.usable},
                                        {"site", event.site},
                                        {"cell_x", event.cell & 0xFF},
                                        {"cell_y", event.cell >> 8}});
  node.add("role", Node::string(slot_role(event.slot)));
  return node;
}

// Rejected builds are written as well as the kept one, told apart by "accepted".
Node payload_node(const BuildTried& event) {
  const CampaignBuildEvent& build = event.build;
  return event_node("campaign_build", {{"objective_site", build.objective_site},
                                       {"cell_x", build.x},
                                       {"cell_y", build.y},
                                       {"range", build.range},
                                       {"entries", build.entries},
                                       flag("accepted", build.accepted)});
}

// "is_last_group" marks a draw that hit the last group; the story tells such draws as drawn again.
// Each draw is an object of its own here, while the story joins them in one line.
Node payload_node(const GroupDrawn& event) {
  return event_node("historical_group_drawn", {{"group", event.group},
                                               flag("is_last_group", event.is_last_group),
                                               {"records", event.records}});
}

// "redraws" counts only the extra draws of the second record: 0 means that it differed from the
// first at once.
Node payload_node(const RecordsDrawn& event) {
  return event_node("historical_records_drawn", {{"group", event.group},
                                                 {"first", event.first},
                                                 {"second", event.second},
                                                 {"redraws", event.redraws}});
}

// "map_value" is what the map holds on the cell. "site" is written as recorded, so it carries the
// number for kNoSite when no site matches.
Node payload_node(const RecordPlaced& event) {
  Node node = event_node("record_target_placed", {{"slot", event.slot},
                                                  {"cell_x", event.cell_x},
                                                  {"cell_y", event.cell_y},
                                                  {"map_value", event.stmp},
                                                  {"site", event.site}});
  node.add("role", Node::string(slot_role(event.slot)));
  return node;
}

// Built without fields, since most of its values are text; the members are added one by one.
Node invocation_node(const Invocation& invocation) {
  Node node = event_node("invocation_parsed");
  node.add("world", Node::string(invocation.world_name));
  node.add("mode", Node::integer(invocation.mode));
  node.add("mode_name", Node::string(mode_note(invocation.mode)));
  node.add("seed", Node::integer(invocation.seed));
  node.add("campaign", Node::string(invocation.campaign_name));
  return node;
}

// Gives the sizes of the loaded world and one object per home base, in the recorder's order.
Node world_node(const RunRecorder& recorder) {
  Node node = event_node("world_loaded");
  node.add("sites", Node::integer(recorder.site_count));
  node.add("map_points", Node::integer(recorder.map_point_count));
  node.add("ranges", Node::integer(recorder.range_count));
  Node& bases = node.add("home_bases", Node::array());
  for (const HomeBase& base : recorder.home_bases) {
    Node& item = bases.push(Node::object());
    item.add("range", Node::integer(base.range));
    item.add("map_point", Node::integer(base.map_point));
    item.add("x", Node::integer(base.x));
    item.add("y", Node::integer(base.y));
  }
  return node;
}

// The events in order, each with the draws of its step; the draws of every
// step add up to the run's.
Node events_node(const RunRecorder& recorder) {
  // Invocation and world come first, then the recorded events, then the end of the run. Each of
  // the three parts that may be lacking is left out when a run stopped early, so the array can be
  // empty.
  Node events = Node::array();
  // Adds the two draw counts that each event object carries, whatever its kind, and then moves the
  // node into the array.
  auto push = [&events](Node node, uint64_t before, uint64_t draws) {
    node.add("draws_before", Node::integer(static_cast<int64_t>(before)));
    node.add("draws", Node::integer(static_cast<int64_t>(draws)));
    events.push(std::move(node));
  };
  // Parsing the command line and loading the world come before any draw, so both stand at 0.
  if (recorder.invocation) push(invocation_node(*recorder.invocation), 0, 0);
  if (recorder.loaded) push(world_node(recorder), 0, 0);
  for (const Event& event : recorder.events) {
    // The generic lambda is compiled for each type in the variant, which selects the matching
    // payload_node.
    push(std::visit([](const auto& what) { return payload_node(what); }, event.what),
         event.draws_before, event.draws);
  }
  if (recorder.final_state) {
    const Random& rng = recorder.final_state->rng;
    Node ended = event_node("run_ended");
    ended.add("total_draws", Node::integer(static_cast<int64_t>(rng.draws())));
    ended.add("rng_state", Node::integer(rng.state()));
    // The closing event takes the draws made after the last recorded one. If that one began at 120
    // and made 5, a run of 130 draws ends with draws_before 125 and draws 5. Without events, the
    // whole total falls to it. The total must not be below this value, as the subtraction is
    // unsigned.
    const uint64_t before = recorder.events.empty() ? 0
                                                    : recorder.events.back().draws_before +
                                                          recorder.events.back().draws;
    push(std::move(ended), before, rng.draws() - before);
  }
  return events;
}

// Two lowercase digits per byte without separators, so 4,570 bytes become 9,140 characters.
std::string hex_bytes(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  // Read as unsigned, because a negative char would be widened with leading f digits and the
  // two-digit buffer would cut off the real value.
  for (unsigned char c : bytes) {
    // Two digits and the terminating zero that snprintf writes.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", c);
    out += pair;
  }
  return out;
}

// A file the run replaced is created when the folder had none before it, as
// the story tells it.
const char* how_text(const ExplainedRun& run, const FileWrite& write) {
  // No default case, so the compiler can warn when a new kind of write is not handled; the return
  // after the switch answers for a value that matches no case.
  switch (write.how) {
    case FileWrite::kCreated:
      return "created";
    case FileWrite::kReplaced:
      return run.before.count(write.name) != 0 ? "replaced" : "created";
    case FileWrite::kUpdated:
      return "updated";
    case FileWrite::kRemoved:
      return "removed";
  }
  return "written";
}

}  // namespace

// Puts the replayed run into one object. Parts that a failed run never reached are written as 0 or
// false, so the top-level keys stay the same from run to run.
Node story_json(const ExplainedRun& run) {
  const RunRecorder& recorder = *run.recorder;
  Node root = Node::object();
  root.add("directory", Node::string(run.dir));
  Node& arguments = root.add("arguments", Node::array());
  for (const std::string& argument : run.arguments) arguments.push(Node::string(argument));
  Node& loaded = root.add("files_loaded", Node::array());
  // Names only: the content of files that were loaded but not written does not appear.
  for (const auto& [name, bytes] : run.before) loaded.push(Node::string(name));
  root.add("events", events_node(recorder));
  root.add("exit_code", Node::integer(run.outcome.exit_code));
  root.add("console", Node::string(run.outcome.console));
  root.add("key_wait", Node::boolean(run.outcome.key_wait));
  // 0 when the run has no final state; "exit_code" and "console" tell how such a run ended.
  const uint64_t draws = recorder.final_state ? recorder.final_state->rng.draws() : 0;
  root.add("draws", Node::integer(static_cast<int64_t>(draws)));
  // Without an invocation the seed is given as 0, which could also be a real seed; the
  // "invocation_parsed" event tells the two apart.
  root.add("seed", Node::integer(recorder.invocation ? recorder.invocation->seed : 0));
  root.add("rng_seeded", Node::boolean(run.rng_seeded()));
  root.add("rng_state",
           Node::integer(recorder.final_state ? recorder.final_state->rng.state() : 0));
  // Filled through the returned reference before the root gets its next member.
  Node& mission = root.add("mission_file", Node::object());
  mission.add("written", Node::boolean(run.mission_written()));
  // "hex" and "decoded" exist only after a write, so scripts must look at "written" first. Both
  // come from the same bytes, those held at the end of the run.
  if (run.mission_written()) {
    const std::string bytes = run.after_content(kMissionFileName);
    mission.add("hex", Node::string(hex_bytes(bytes)));
    mission.add("decoded", decode_mission_bytes(kMissionFileName, bytes));
  }
  Node& writes = root.add("files_written", Node::array());
  for (const FileWrite& write : run.writes) {
    Node& item = writes.push(Node::object());
    item.add("name", Node::string(write.name));
    item.add("how", Node::string(how_text(run, write)));
    // An update changes part of a file, so the touched byte range is given; the other kinds of
    // write have none.
    if (write.how == FileWrite::kUpdated) {
      item.add("first_byte", Node::integer(static_cast<int64_t>(write.first_byte)));
      item.add("end_byte", Node::integer(static_cast<int64_t>(write.end_byte)));
    }
    // A removed file has no content left, so it gets neither size nor bytes.
    if (write.how != FileWrite::kRemoved) {
      // This is the content once the run is over, not at the moment of the write, so two writes to
      // one file show the same bytes.
      const std::string bytes = run.after_content(write.name);
      item.add("size", Node::integer(static_cast<int64_t>(bytes.size())));
      // A larger file still gives its size, and the missing "hex" key shows that its bytes were
      // left out.
      if (bytes.size() <= kHexLimit) item.add("hex", Node::string(hex_bytes(bytes)));
    }
  }
  // The same text that people get, so one call yields both forms of the story.
  root.add("story", Node::string(story_text(run)));
  return root;
}

}  // namespace kit

}  // namespace mg
