// explain --json: every event of the run as one object, with the draws of
// its step, and the run's summary, for scripts.
#include <cstdio>

#include "missionkit/decoders.h"
#include "missionkit/explain.h"
#include "missionkit/explain_words.h"
#include "output/mission_file.h"

namespace mg {

namespace kit {

namespace {

// Files written up to this size carry their bytes (a campaign file's most is
// 4,570); a restored world map does not.
constexpr size_t kHexLimit = 8192;

// Takes the node by value and hands it back, so a caller moves its node in and then returns the
// result or assigns it back to go on adding. The payload_node overloads that tell a cell share
// this, which keeps its two member names the same among them.
Node cell_members(Node node, int x, int y) {
  node.add("cell_x", Node::integer(x));
  node.add("cell_y", Node::integer(y));
  return node;
}

// The event member goes in before the others; a script reads it to know which members to expect.
Node event_node(const char* name) {
  Node node = Node::object();
  node.add("event", Node::string(name));
  return node;
}

// The payload_node overloads form one set, chosen in events_node by the type the event holds. A
// new event type needs an overload here before that std::visit compiles.
Node payload_node(const PassStarted& event) {
  Node node = event_node("free_pass_started");
  node.add("pass", Node::integer(event.pass));
  return node;
}

// The cell comes packed in one number, x in the low byte and y above it: 0x1234 gives cell_x 52
// (0x34) and cell_y 18 (0x12). SearchEnded and GroupPick are unpacked the same way.
Node payload_node(const FreePrimary& event) {
  Node node = event_node("free_primary_drawn");
  node.add("site", Node::integer(event.site));
  node.add("stmp", Node::integer(event.stmp));
  node.add("group", Node::integer(event.group));
  node.add("range", Node::integer(event.range));
  // A negative range marks a primary that was not placed; the number itself still goes out as
  // range.
  node.add("placed", Node::boolean(event.range >= 0));
  // The cell the site was last placed on; the primary's own when placed.
  return cell_members(std::move(node), event.cell & 0xFF, event.cell >> 8);
}

// Tells the search as a whole, not attempt by attempt: the failures are counts by kind. The draws
// counted by the search itself go out as search_draws, because events_node adds a member named
// draws for the step.
Node payload_node(const SearchEnded& event) {
  const NearbySearch& search = event.search;
  Node node = event_node("nearby_search_ended");
  node.add("slot", Node::integer(search.slot));
  node.add("role", Node::string(slot_role(search.slot)));
  node.add("range", Node::integer(search.range));
  node.add("group", Node::integer(event.group));
  node.add("attempts", Node::integer(search.attempts));
  node.add("search_draws", Node::integer(static_cast<int64_t>(search.draws)));
  Node& failures = node.add("failures", Node::object());
  // Each kind gets its key even when its count is 0, so scripts can read the keys without testing
  // for them.
  for (int k = 0; k < kAttemptFailureKinds; ++k) {
    failures.add(failure_key(static_cast<AttemptFailure>(k)), Node::integer(search.failures[k]));
  }
  node.add("site", Node::integer(search.site));
  // Without a site, the site member holds the number of kNoSite, so scripts should test found
  // before using it.
  node.add("found", Node::boolean(search.site != kNoSite));
  return cell_members(std::move(node), search.cell & 0xFF, search.cell >> 8);
}

Node payload_node(const LossesApplied& event) {
  Node node = event_node("losses_applied");
  node.add("records", Node::integer(event.records));
  node.add("entries_struck", Node::integer(event.entries_struck));
  node.add("objective_struck", Node::boolean(event.objective_struck));
  return node;
}

Node payload_node(const ListDrawn& event) {
  Node node = event_node("list_drawn");
  node.add("list", Node::integer(event.list));
  node.add("counter", Node::integer(event.counter));
  node.add("period", Node::integer(event.period));
  node.add("usable", Node::integer(event.usable));
  node.add("gives_primary", Node::boolean(event.gives_primary));
  return node;
}

Node payload_node(const PrimaryTaken& event) {
  Node node = event_node("campaign_primary_taken");
  node.add("list", Node::integer(event.list));
  node.add("site", Node::integer(event.entry.site_index));
  // The node is moved out and assigned back in one statement, so it is whole again before range is
  // added. The entry holds x and y apart, so nothing is unpacked here.
  node = cell_members(std::move(node), event.entry.cell_x, event.entry.cell_y);
  node.add("range", Node::integer(event.range));
  node.add("position", Node::integer(event.position));
  node.add("usable", Node::integer(event.usable));
  node.add("entries", Node::integer(event.entries));
  return node;
}

Node payload_node(const GroupPick& event) {
  Node node = event_node("group_pick");
  node.add("slot", Node::integer(event.slot));
  node.add("role", Node::string(slot_role(event.slot)));
  node.add("group", Node::integer(event.group));
  node.add("usable", Node::integer(event.usable));
  node.add("site", Node::integer(event.site));
  return cell_members(std::move(node), event.cell & 0xFF, event.cell >> 8);
}

// Refused builds are told with the same members as accepted ones; accepted is what tells them
// apart.
Node payload_node(const BuildTried& event) {
  Node node = event_node("campaign_build");
  node.add("objective_site", Node::integer(event.build.objective_site));
  node = cell_members(std::move(node), event.build.x, event.build.y);
  node.add("range", Node::integer(event.build.range));
  node.add("entries", Node::integer(event.build.entries));
  node.add("accepted", Node::boolean(event.build.accepted));
  return node;
}

Node payload_node(const GroupDrawn& event) {
  Node node = event_node("historical_group_drawn");
  node.add("group", Node::integer(event.group));
  node.add("is_last_group", Node::boolean(event.is_last_group));
  node.add("records", Node::integer(event.records));
  return node;
}

Node payload_node(const RecordsDrawn& event) {
  Node node = event_node("historical_records_drawn");
  node.add("group", Node::integer(event.group));
  node.add("first", Node::integer(event.first));
  node.add("second", Node::integer(event.second));
  node.add("redraws", Node::integer(event.redraws));
  return node;
}

Node payload_node(const RecordPlaced& event) {
  Node node = event_node("record_target_placed");
  node.add("slot", Node::integer(event.slot));
  node.add("role", Node::string(slot_role(event.slot)));
  node = cell_members(std::move(node), event.cell_x, event.cell_y);
  // The stmp field goes out as map_value here but as stmp in free_primary_drawn, so a script that
  // compares the two events has to read both names.
  node.add("map_value", Node::integer(event.stmp));
  node.add("site", Node::integer(event.site));
  return node;
}

Node invocation_node(const Invocation& invocation) {
  Node node = event_node("invocation_parsed");
  node.add("world", Node::string(invocation.world_name));
  // The mode goes out as a number, with the text of mode_note passed along as its note.
  node.add("mode", Node::integer(invocation.mode, mode_note(invocation.mode)));
  node.add("seed", Node::integer(invocation.seed));
  node.add("campaign", Node::string(invocation.campaign_name));
  return node;
}

// Reads the recorder's own fields, not an entry of its event list, so events_node has to place it
// by hand and calls it only once loaded is set.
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
  Node events = Node::array();
  // Puts the two draw counts at the end of each object, so the node builders need not know about
  // draws.
  auto push = [&events](Node node, uint64_t before, uint64_t draws) {
    node.add("draws_before", Node::integer(static_cast<int64_t>(before)));
    node.add("draws", Node::integer(static_cast<int64_t>(draws)));
    events.push(std::move(node));
  };
  // The invocation and the world are told ahead of the recorded events with no draws charged to
  // them. Either is left out when the run did not get that far.
  if (recorder.invocation) push(invocation_node(*recorder.invocation), 0, 0);
  if (recorder.loaded) push(world_node(recorder), 0, 0);
  for (const Event& event : recorder.events) {
    push(std::visit([](const auto& what) { return payload_node(what); }, event.what),
         event.draws_before, event.draws);
  }
  // The closing event takes the draws made after the last recorded step. If that step began at 40
  // and drew 3, and the generator stands at 45, run_ended gets draws_before 43 and draws 2. With
  // no recorded events it takes the whole count. The subtraction is unsigned, so the recorded
  // steps must not claim more draws than the generator made.
  if (recorder.final_state) {
    const Random& rng = recorder.final_state->rng;
    Node ended = event_node("run_ended");
    ended.add("total_draws", Node::integer(static_cast<int64_t>(rng.draws())));
    ended.add("rng_state", Node::integer(rng.state()));
    const uint64_t before = recorder.events.empty() ? 0
                                                    : recorder.events.back().draws_before +
                                                          recorder.events.back().draws;
    push(std::move(ended), before, rng.draws() - before);
  }
  return events;
}

std::string hex_bytes(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  // Read as unsigned char, byte 0xff prints as "ff"; a negative char would be widened to int and
  // print more digits than pair has room for. The third char of pair is the terminator.
  for (unsigned char c : bytes) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", c);
    out += pair;
  }
  return out;
}

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// here when one is added. The last return serves values outside the enum.
const char* how_text(FileWrite::How how) {
  switch (how) {
    case FileWrite::kCreated:
      return "created";
    case FileWrite::kReplaced:
      return "replaced";
    case FileWrite::kUpdated:
      return "updated";
    case FileWrite::kRemoved:
      return "removed";
  }
  return "written";
}

}  // namespace

// Needs a run whose recorder is set, as it is dereferenced at once. Each nested node is filled
// before the next member joins root, so no reference from add is used after root has grown again.
Node story_json(const ExplainedRun& run) {
  const RunRecorder& recorder = *run.recorder;
  Node root = Node::object();
  root.add("dir", Node::string(run.dir));
  Node& arguments = root.add("arguments", Node::array());
  for (const std::string& argument : run.arguments) arguments.push(Node::string(argument));
  Node& loaded = root.add("files_loaded", Node::array());
  // Only the names are told; the bytes loaded are left out.
  for (const auto& [name, bytes] : run.before) loaded.push(Node::string(name));
  root.add("events", events_node(recorder));
  root.add("exit_code", Node::integer(run.outcome.exit_code));
  root.add("console", Node::string(run.outcome.console));
  root.add("key_wait", Node::boolean(run.outcome.key_wait));
  // A run that stopped before its final state reports 0 draws and an rng_state of 0, and its
  // events have no run_ended. A seed of 0 is likewise given when no invocation was parsed, so the
  // zeros alone do not show that a run got that far.
  const uint64_t draws = recorder.final_state ? recorder.final_state->rng.draws() : 0;
  root.add("draws", Node::integer(static_cast<int64_t>(draws)));
  root.add("seed", Node::integer(recorder.invocation ? recorder.invocation->seed : 0));
  root.add("rng_seeded", Node::boolean(run.rng_seeded()));
  root.add("rng_state",
           Node::integer(recorder.final_state ? recorder.final_state->rng.state() : 0));
  Node& mission = root.add("mission_file", Node::object());
  mission.add("written", Node::boolean(run.mission_written()));
  // The mission file carries its hex whatever its size, since kHexLimit is applied only to the
  // list of written files below. When it was not written, hex and decoded are absent, not empty.
  if (run.mission_written()) {
    const std::string bytes = run.after_content(kMissionFileName);
    mission.add("hex", Node::string(hex_bytes(bytes)));
    mission.add("decoded", decode_mission_bytes(kMissionFileName, bytes));
  }
  Node& writes = root.add("files_written", Node::array());
  for (const FileWrite& write : run.writes) {
    Node& item = writes.push(Node::object());
    item.add("name", Node::string(write.name));
    item.add("how", Node::string(how_text(write.how)));
    // The byte positions are given only for a file updated in place; for the other kinds the
    // members are missing.
    if (write.how == FileWrite::kUpdated) {
      item.add("first_byte", Node::integer(static_cast<int64_t>(write.first_byte)));
      item.add("end_byte", Node::integer(static_cast<int64_t>(write.end_byte)));
    }
    // A removed file has no content after the run, so it gets neither size nor hex.
    if (write.how != FileWrite::kRemoved) {
      const std::string bytes = run.after_content(write.name);
      item.add("size", Node::integer(static_cast<int64_t>(bytes.size())));
      // The size is added first and regardless of the limit, so a script can tell bytes held back
      // from an empty file: 8,192 bytes give 16,384 hex digits, 8,193 give a size alone, and an
      // empty file gives size 0 with an empty hex.
      if (bytes.size() <= kHexLimit) item.add("hex", Node::string(hex_bytes(bytes)));
    }
  }
  root.add("story", Node::string(story_text(run)));
  return root;
}

}  // namespace kit

}  // namespace mg
