/*
 * Builds one HTML page about a world: its files, the verdicts of the check, its map and a section
 * for each mode. run_report reads the options and prepares the output first, then holds the
 * folder's files while report_page gathers the whole page into one string, and writes that string
 * once the hold has ended. During the check a callback records the figures of single seeds, which
 * the mode sections later draw as charts. Those sections also replay a few seeds to show their
 * missions and stories.
 */
#include "missionkit/report/report.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <set>

#include "missionkit/check/check.h"
#include "missionkit/explain/explain.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/record_nodes.h"
#include "missionkit/kit/version.h"
#include "missionkit/kit/words.h"
#include "missionkit/picture/render.h"
#include "missionkit/picture/svg_legend.h"
#include "missionkit/picture/svg_text.h"
#include "missionkit/survey/survey.h"
#include "output/mission_layout.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

constexpr size_t kDefaultMissions = 3;
// Each of these seeds is replayed, drawn and explained in full for every mode that was surveyed,
// so the limit bounds both the time and the size of the page.
constexpr size_t kMostMissions = 16;

struct Options {
  std::string dir;
  std::string world;
  std::string output;
  SeedSpan seeds;
  std::vector<uint16_t> missions;  // the seeds drawn and explained per mode
};

// Splits the list at its commas, keeping the order and any seed given twice. "7,12" gives the
// pieces "7" and "12"; an empty text or a comma at the end still gives an empty piece, which goes
// to number_argument like the others.
Result<std::vector<uint16_t>> mission_seeds(const std::string& text) {
  std::vector<uint16_t> seeds;
  size_t start = 0;
  while (start <= text.size()) {
    // Without another comma find gives npos, the largest size_t, so min picks the end of the text.
    // start then becomes size() + 1, which ends the loop.
    const size_t end = std::min(text.find(',', start), text.size());
    MG_ASSIGN_OR_RETURN(
        const long seed,
        number_argument("report", "--missions", text.substr(start, end - start), 0, 65535));
    seeds.push_back(static_cast<uint16_t>(seed));
    start = end + 1;
  }
  if (seeds.size() > kMostMissions) {
    return usage_failure("report",
                         "--missions takes at most " + std::to_string(kMostMissions) + " seeds");
  }
  return seeds;
}

// Needs both operands present: they are read without a look at their number. The world's name is
// checked before it becomes part of the default output path, DIR/WORLD.html.
Result<Options> read_options(const Arguments& arguments) {
  Options options;
  options.dir = arguments.operands[0];
  options.world = arguments.operands[1];
  MG_RETURN_IF_FAILED(world_name_argument("report", options.world));
  options.output =
      arguments.value("output").value_or(join_path(options.dir, options.world + ".html"));
  if (const std::optional<std::string> span = arguments.value("seeds")) {
    MG_ASSIGN_OR_RETURN(options.seeds, seed_span_argument("report", *span));
  }
  if (const std::optional<std::string> list = arguments.value("missions")) {
    MG_ASSIGN_OR_RETURN(options.missions, mission_seeds(*list));
  } else {
    // Without --missions the first seeds of the span are taken, fewer than three when the span is
    // shorter. The counter is wider than a seed so that it can pass 65535: for the span 65535 to
    // 65535 a 16-bit one would wrap to 0 and add seeds outside the span.
    for (uint32_t seed = options.seeds.first;
         seed <= options.seeds.last && options.missions.size() < kDefaultMissions; ++seed) {
      options.missions.push_back(static_cast<uint16_t>(seed));
    }
  }
  return options;
}

// What each seed of a mode gave, for the charts: the survey keeps only its
// summary.
struct SeedFigures {
  std::vector<uint64_t> draws;   // of every seed that ended without an error
  std::vector<uint64_t> passes;  // of every mission made
  // Bytes rather than vector<bool>, whose neighbouring elements share a word: workers that set the
  // flags of different seeds would then write to the same memory.
  std::vector<uint8_t> ran;
  std::vector<uint8_t> made;

  // Element i stands for seed first + i, so seeds 10 to 14 take 5 elements. The other vectors take
  // their size from draws, which must therefore stay the first member declared.
  explicit SeedFigures(SeedSpan seeds)
      : draws(seeds.last - seeds.first + 1u),
        passes(draws.size()),
        ran(draws.size()),
        made(draws.size()) {}

  // The values whose flag is set, in seed order. Both vectors must have the same length. The flags
  // are needed because a seed that gave no figure holds 0, which would otherwise be charted as a
  // real value.
  static std::vector<uint64_t> taken(const std::vector<uint64_t>& values,
                                     const std::vector<uint8_t>& which) {
    std::vector<uint64_t> out;
    for (size_t i = 0; i < values.size(); ++i) {
      if (which[i] != 0) out.push_back(values[i]);
    }
    return out;
  }
};

// The heading is escaped here, but the body goes in as HTML, so its maker must have escaped any
// plain text in it. contents() in report_html.cc finds sections by this exact opening tag and the
// <h2> after it; a change to either must be made in both places.
std::string section(const std::string& id, const std::string& heading, const std::string& body) {
  return "<section id=\"" + id + "\">\n<h2>" + xml_escape(heading) + "</h2>\n" + body +
         "</section>\n";
}

std::string hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// The world's files as a run of any checked mode finds them.
std::string files_section(const Options& options, const WorldCheck& check) {
  // Modes can name the same files; the set lists each once, in alphabetical order.
  std::set<std::string> names;
  for (const ModeRun& run : check.modes) {
    for (const std::string& name : names_a_run_may_touch(options.world, {run.campaign})) {
      names.insert(name);
    }
  }
  Node rows = Node::array();
  for (const std::string& name : names) {
    const std::string path = join_path(options.dir, name);
    Result<std::string> bytes = read_whole_file(path);
    // A name is only one a run may touch, so a file that can't be read, as when it doesn't exist,
    // gets no row.
    if (!bytes.ok()) continue;
    Node& row = rows.push(Node::object());
    row.add("file", Node::string(name));
    row.add("bytes", Node::integer(static_cast<int64_t>(bytes.value().size())));
    row.add("CRC-32", Node::string(hex32(crc32(bytes.value()))));
  }
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
#ifdef _WIN32
  // The Windows function takes its arguments in the opposite order to the POSIX one.
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", &utc);
  return "<header id=\"files\">\n<h1>world " + xml_escape(options.world) + "</h1>\n<p>" +
         xml_escape(folder_text(options.dir)) + " &mdash; missionkit " + missionkit_version() +
         ", " + date + ", seeds " + std::to_string(options.seeds.first) + " to " +
         std::to_string(options.seeds.last) + "</p>\n" + sortable_table("files-table", rows) +
         "</header>\n";
}

// check's lines, each coloured by its tag.
std::string verdict_section(const WorldCheck& check) {
  std::string body = "<pre>";
  size_t start = 0;
  while (start < check.text.size()) {
    const size_t end = check.text.find('\n', start);
    // On a last line without a newline, end is npos and the length becomes huge; substr cuts it to
    // what is left.
    const std::string line = check.text.substr(start, end - start);
    // MODE lines are faults the runs met.
    const char* kind = line.rfind("FAULT", 0) == 0 || line.rfind("MODE", 0) == 0 ? "fault"
                       : line.rfind("ok", 0) == 0                                ? "ok"
                                                                                 : "note";
    body += "<span class=\"verdict-" + std::string(kind) + "\">" + xml_escape(line) + "</span>\n";
    start = end == std::string::npos ? check.text.size() : end + 1;
  }
  // The closing sentence rests on the check's own count of faults, not on how the lines above were
  // coloured.
  body += "</pre>\n<p><strong>" +
          std::string(check.faults == 0 ? "sound: no fault, and every mode completes"
                                        : "not sound: " + counted(check.faults, "fault")) +
          "</strong></p>\n";
  return section("verdict", "verdicts of check", body);
}

// The mission of a replayed run, when it wrote a whole one.
std::optional<MissionFile> written_mission(const ExplainedRun& run) {
  if (!run.mission_written()) return std::nullopt;
  return decode_mission(run.after_content(kMissionFileName));
}

// Replays each chosen seed with the same arguments the survey uses for it, and shows them as a
// missiongen command. The replay starts from the files held in memory. A run that wrote no whole
// mission gets no picture, but its story is still told, which is where the reader learns how it
// ended.
std::string missions_part(const Options& options, const LoadedWorld& loaded,
                          const SurveyFiles& files, const SurveyRequest& request) {
  std::string out = "<div class=\"missions\">\n<h3>missions of a few seeds</h3>\n";
  for (uint16_t seed : options.missions) {
    const std::vector<std::string> arguments = request.arguments(seed);
    const ExplainedRun run = explain_run(options.dir, arguments, memory_store(files, files.files));
    std::string command = "missiongen";
    for (const std::string& argument : arguments) command += " " + argument;
    out += "<figure class=\"mission\" data-seed=\"" + std::to_string(seed) +
           "\">\n<figcaption>seed " + std::to_string(seed) + ": " + xml_escape(command) +
           "</figcaption>\n";
    if (const std::optional<MissionFile> mission = written_mission(run)) {
      // A campaign's picture crosses out what its losses file destroyed.
      const std::vector<LossRecord> losses =
          request.campaign
              ? loss_records(run.before_content(losses_file_name(request.world, *request.campaign)))
              : std::vector<LossRecord>{};
      out += "<div class=\"picture\">" + inline_svg(world_picture(loaded, mission, losses)) +
             "</div>\n";
    }
    out += "<details><summary>what explain tells of it</summary>\n<pre>" +
           xml_escape(story_text(run)) + "</pre>\n</details>\n</figure>\n";
  }
  return out + "</div>\n";
}

// A world that did not load gives no rows, because the loop tests loads before it reads the count.
// The keys become the table's column headings.
Node never_chosen_rows(const SurveyReport& report) {
  Node rows = Node::array();
  const RunState& state = report.world.state;
  for (int16_t s = 0; report.world.loads && s < state.sites.count; ++s) {
    if (!never_chosen(report, s)) continue;
    Node& row = rows.push(Node::object());
    row.add("site", Node::integer(s));
    row.add("code", Node::integer(state.sites[s].stmp));
    row.add("name", Node::string(site_name(state.sites[s])));
    row.add("why", Node::string(never_chosen_because(report, s)));
  }
  return rows;
}

// The value of the first member with this key, or null when there is none. The pointer leads into
// the node, so it must not be used after the node is gone.
const Node* member(const Node& node, const std::string& key) {
  for (const NodeMember& m : node.members) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

// Which campaign the mode's runs read, and why that one.
std::string campaign_note(const ModeRun& run) {
  if (run.campaign.empty()) return "";
  const std::string name = "campaign \"" + xml_escape(run.campaign) + "\"";
  if (run.mode == kModeNewCampaign) {
    return "<p class=\"campaign\">each seed creates " + name +
           ", the name check gives a new campaign; the runs are made in memory and write no "
           "file of the folder</p>\n";
  }
  return "<p class=\"campaign\">the runs read " + name +
         ", found in the folder: this mode plays on an existing campaign</p>\n";
}

// The section of one mode. A mode that was not surveyed keeps its heading and points to the
// verdicts, so the page still lists it. The index makes the id, which also starts the ids of the
// mode's tables and so keeps them apart from those of other modes, as the filter boxes find their
// table by id.
std::string mode_section(const Options& options, const WorldCheck& check, size_t index,
                         const SeedFigures& figures) {
  const ModeRun& run = check.modes[index];
  const std::string id = "mode-" + std::to_string(index);
  const std::string heading = run.name + " (mode " + std::to_string(run.mode) + ")";
  if (!run.survey) {
    return section(id, heading, "<p>not run: it reads a broken file (see the verdicts)</p>\n");
  }
  const SurveyResult& result = *run.survey;
  const SurveyFiles& files = check.files;
  // Loaded again for this mode's own request, from the files the check has already read.
  const SurveyWorld world = load_survey_world(files, result.request);
  const SurveyReport report{options.dir, result, world, never_chosen_reasons(world, run.mode)};
  const Node json = survey_json(report);
  std::string body = campaign_note(run) + "<p class=\"outcomes\">" +
                     std::to_string(result.seeds_run) +
                     " seeds: " + std::to_string(result.missions) +
                     (run.mode == kModeNewCampaign ? " campaigns created, " : " missions, ") +
                     std::to_string(result.no_missions) + " without, " +
                     std::to_string(result.errors) + " errors</p>\n";
  if (const Node* errors = member(json, "errors"); errors != nullptr && !errors->items.empty()) {
    body += "<h3>errors, by message</h3>\n" + sortable_table(id + "-errors", *errors);
  }
  body += "<div class=\"charts\">\n" +
          histogram_svg("draws per run", SeedFigures::taken(figures.draws, figures.ran));
  // Passes are charted for free missions alone, and only over seeds that made one, while the draws
  // chart takes in runs that ended without a mission too.
  if (run.mode == kModeFree) {
    body +=
        histogram_svg("passes per free mission", SeedFigures::taken(figures.passes, figures.made));
  }
  body += "</div>\n";
  if (world.loads) {
    body += "<h3>where the targets stood</h3>\n<div class=\"picture heat-map\">" +
            inline_svg(survey_svg(report)) + "</div>\n";
  }
  body += survey_tables(id, report);
  body += missions_part(options, check.world, files, result.request);
  return section(id, heading, body);
}

std::string report_page(const Options& options) {
  // The callback below keeps a reference to its mode's figures after it returns. A std::map leaves
  // its elements in place when others are added, so the reference stays good; a vector could move
  // them as it grows.
  std::map<std::string, SeedFigures> figures;
  const WorldCheck check =
      check_world_runs(options.dir, options.world, options.seeds, [&](const ModeRun& run) {
        SeedFigures& mine = figures.emplace(run.name, SeedFigures(options.seeds)).first->second;
        SurveyControl control;
        const uint16_t first = options.seeds.first;
        // Each seed is one element of its own: the workers never share one.
        // The runs the survey counts: those that ended without an error.
        control.record = [&mine, first](const SeedOutcome& outcome, const SeedChanges&) {
          if (outcome.result == SeedResult::kError) return;
          // The place within the span: with first 100, seed 103 goes to element 3.
          const size_t i = outcome.seed - first;
          mine.ran[i] = 1;
          mine.draws[i] = outcome.draws;
          if (outcome.result == SeedResult::kMission) {
            mine.made[i] = 1;
            mine.passes[i] = outcome.passes;
          }
        };
        return control;
      });
  const LoadedWorld& loaded = check.world;
  std::string body = files_section(options, check) + verdict_section(check);
  // The map is drawn only when it could be read; the rest of the page does without it.
  if (loaded.map.ok()) {
    body += section("map", "the world's map, its ranges and home bases",
                    "<div class=\"picture world-map\">" +
                        inline_svg(world_picture(loaded, last_mission(options.dir))) + "</div>\n");
  }
  for (size_t i = 0; i < check.modes.size(); ++i) {
    const auto found = figures.find(check.modes[i].name);
    // A mode that was never given figures gets a set with no flag raised, which the charts would
    // show as no run to count.
    body += mode_section(options, check, i,
                         found != figures.end() ? found->second : SeedFigures(options.seeds));
  }
  return html_page("world " + options.world + ": what it gives", body);
}

}  // namespace

// Relies on survey_json giving both a "sites" and a "ranges" member, as the pointers are followed
// without a test.
std::string survey_tables(const std::string& id, const SurveyReport& report) {
  const Node json = survey_json(report);
  return "<h3>sites</h3>\n" + sortable_table(id + "-sites", *member(json, "sites")) +
         "<h3>ranges</h3>\n" + sortable_table(id + "-ranges", *member(json, "ranges")) +
         "<h3>sites no seed chose</h3>\n" +
         sortable_table(id + "-never", never_chosen_rows(report));
}

// The folder and the output are dealt with before the surveys, so a wrong path ends the command
// before the long work. The result is 0 whenever the page was written, even for a world with
// faults: those are told in the page, not by the exit value.
Result<int> run_report(const Arguments& arguments) {
  MG_ASSIGN_OR_RETURN(const Options options, read_options(arguments));
  MG_RETURN_IF_FAILED(require_directory(options.dir));
  MG_RETURN_IF_FAILED(prepare_output(options.output, "the report"));
  std::string page;
  {
    // Read while no run of the generator writes, so no file is seen half made.
    HeldFiles held(options.dir, Hold::kShared);
    MG_RETURN_IF_FAILED(held.status());
    page = report_page(options);
  }
  MG_RETURN_IF_FAILED(write_output(options.output, page, "cannot write the report"));
  std::printf("%s\n", options.output.c_str());
  return 0;
}

}  // namespace kit

}  // namespace mg
