/*
 * Offers the generator and its tools to a page as plain C calls. The page gathers files in one
 * shared input map, then calls a verb, which checks its arguments before it works. A verb returns
 * 0 with its results in the shared parts list, or 1 with a single part that tells the problem. The
 * page then reads the parts by index, and must do so before the next verb replaces them.
 */
#include "lab_calls.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/memory_files.h"
#include "campaign/losses_file.h"
#include "driver/missiongen.h"
#include "missionkit/explain/explain.h"
#include "missionkit/kit/node_tree.h"
#include "missionkit/kit/survey_files.h"
#include "missionkit/kit/version.h"
#include "missionkit/losses/add_loss.h"
#include "missionkit/picture/render.h"
#include "missionkit/report/report.h"
#include "missionkit/sample/sample_world.h"
#include "missionkit/survey/survey.h"
#include "missionkit/survey/survey_engine.h"
#include "missionkit/survey/survey_world.h"
#include "model/run_modes.h"
#include "world/world_files.h"

namespace {

// The files are the page's own, not a folder's: the directory every verb
// reports is this one, and the stores name files bare.
const char* const kLabDir = ".";

// sample-world's seed when none is given.
constexpr uint16_t kSampleSeed = 1;

// Filled by lab_input_add and emptied only by lab_input_clear, so several verbs can run over the
// same files.
mg::MemoryFiles::Contents input;
// lab_part_data hands out pointers into these strings, so they hold only until the next succeed or
// refuse.
std::vector<std::string> parts;

int succeed(std::vector<std::string> result) {
  parts = std::move(result);
  return 0;
}

int refuse(const std::string& problem) {
  parts = {problem};
  return 1;
}

// What is wrong with the name of a world or a campaign, or nothing.
std::optional<std::string> name_problem(const char* what, const char* name, bool may_be_empty) {
  // Null is refused before the string is built, even where an empty name may stand for no
  // campaign. Callers rely on this when they later read the campaign's first character.
  if (name == nullptr) return std::string(what) + " is missing";
  const std::string given = name;
  if (given.empty()) {
    if (may_be_empty) return std::nullopt;
    return std::string(what) + " is empty";
  }
  if (!mg::is_file_name_part(given)) {
    return std::string(what) + " \"" + given + "\" is not a file name without a slash";
  }
  return std::nullopt;
}

// Mode and seed arrive as int so that values out of range are caught before they are narrowed: as
// a uint16_t, seed 65536 would turn into 0.
std::optional<std::string> run_problem(const char* world, int mode, int seed,
                                       const char* campaign) {
  if (auto problem = name_problem("world", world, false)) return problem;
  if (auto problem = name_problem("campaign", campaign, true)) return problem;
  if (mode < -32768 || mode > 32767)
    return "mode " + std::to_string(mode) + " is not a 16-bit mode";
  if (seed < 0 || seed > 65535) return "seed " + std::to_string(seed) + " is not 0 to 65535";
  return std::nullopt;
}

// The optional campaign, as a survey's request holds it.
std::optional<std::string> campaign_of(const char* campaign) {
  // The pointer must have passed name_problem, which refuses null.
  return *campaign == '\0' ? std::nullopt : std::optional<std::string>(campaign);
}

// The input files a run of the world may use, as the verbs load them from a
// folder.
mg::kit::SurveyFiles survey_files(const std::string& world, const std::string& campaign) {
  mg::kit::SurveyFiles files;
  // Only names a run may touch are looked up, so other input files are ignored, and a name without
  // a file is skipped rather than refused.
  for (const std::string& name : mg::names_a_run_may_touch(world, {campaign})) {
    const auto found = input.find(name);
    if (found != input.end()) files.files.insert(*found);
  }
  return files;
}

std::vector<std::string> run_arguments(const char* world, int mode, int seed,
                                       const char* campaign) {
  std::vector<std::string> arguments = {world, std::to_string(mode), std::to_string(seed)};
  // With no campaign the list has three arguments, not a fourth empty one.
  if (*campaign != '\0') arguments.emplace_back(campaign);
  return arguments;
}

}  // namespace

extern "C" {

void lab_input_clear(void) {
  input.clear();
}

void lab_input_add(const char* name, const uint8_t* bytes, size_t size) {
  // A name added again replaces its earlier bytes. The explicit size keeps zero bytes inside the
  // file.
  input[name] = std::string(reinterpret_cast<const char*>(bytes), size);
}

int lab_run(const char* world, int mode, int seed, const char* campaign) {
  if (auto problem = run_problem(world, mode, seed, campaign)) return refuse(*problem);
  mg::MemoryFiles files(input);
  const mg::RunOutcome outcome =
      mg::run_generator(run_arguments(world, mode, seed, campaign), files);
  // Three fixed parts come first, then a name and a content part for each file the store holds
  // after the run. File i, counted from 0, has its name at part 3 + 2i: the second file is parts 5
  // and 6. A generator run that fails still returns 0 here, with its own exit code in part 0.
  std::vector<std::string> result = {std::to_string(outcome.exit_code),
                                     outcome.key_wait ? "1" : "0", outcome.console};
  for (const auto& [name, bytes] : files.files()) {
    result.push_back(name);
    result.push_back(bytes);
  }
  return succeed(std::move(result));
}

int lab_survey(const char* world, int mode, int first, int last, const char* campaign) {
  // Seed 0 merely satisfies the shared check; the span of seeds is checked next, before the array
  // below is sized from it.
  if (auto problem = run_problem(world, mode, 0, campaign)) return refuse(*problem);
  if (first < 0 || last > 65535 || first > last) {
    return refuse("seeds " + std::to_string(first) + " to " + std::to_string(last) +
                  " are not a span of 0 to 65535");
  }
  // run_problem has shown that the mode fits in 16 bits.
  const auto mode16 = static_cast<int16_t>(mode);
  if (mg::is_campaign_mode(mode16) && *campaign == '\0') {
    return refuse("mode " + std::to_string(mode) + " runs on a campaign: name it in campaign");
  }
  mg::kit::SurveyRequest request;
  request.world = world;
  request.mode = mode16;
  request.campaign = campaign_of(campaign);
  request.first_seed = static_cast<uint16_t>(first);
  request.last_seed = static_cast<uint16_t>(last);
  request.jobs = 1;  // the browser's build has no threads
  const mg::kit::SurveyFiles files = survey_files(world, campaign);
  mg::kit::SurveyControl control;
  control.progress = lab_survey_progress;
  // Each seed's primary, secondary and tertiary (a new campaign's objective
  // first), for the page's list of the seeds that chose a site.
  std::string targets(static_cast<size_t>(last - first + 1) * 3 * sizeof(int16_t), '\xff');
  // Each seed writes to its own slot of six bytes, so the order of the outcomes does not matter:
  // in a span from 10, seed 12 starts at byte 12. A slot never written keeps its 0xff bytes, which
  // read as -1 in each of the three numbers.
  control.record = [&](const mg::kit::SeedOutcome& outcome, const mg::kit::SeedChanges&) {
    const size_t at = static_cast<size_t>(outcome.seed - first) * 3 * sizeof(int16_t);
    std::memcpy(targets.data() + at, outcome.sites.data(), 3 * sizeof(int16_t));
  };
  const mg::kit::SurveyResult result = mg::kit::run_survey(files, request, control);
  const mg::kit::SurveyWorld loaded = mg::kit::load_survey_world(files, request);
  const mg::kit::SurveyReport report{kLabDir, result, loaded,
                                     mg::kit::never_chosen_reasons(loaded, request.mode)};
  const mg::kit::Node json = mg::kit::survey_json(report);
  std::string tables;
  // The errors table is built apart from the survey's other tables so that it comes before them,
  // and it is left out when there are no errors.
  for (const mg::kit::NodeMember& member : json.members) {
    if (member.key == "errors" && !member.value.items.empty()) {
      tables +=
          "<h3>errors, by message</h3>\n" + mg::kit::sortable_table("survey-errors", member.value);
    }
  }
  tables += mg::kit::survey_tables("survey", report);
  // The page finds these five parts by position: JSON, drawing, targets, tables and script. A
  // world that does not load therefore gives an empty drawing instead of one part fewer.
  return succeed({mg::kit::to_json(mg::kit::with_version(json)),
                  loaded.loads ? mg::kit::survey_svg(report) : std::string(), targets, tables,
                  mg::kit::table_script()});
}

// Only bad arguments are refused; whatever the run comes to is told in the one JSON part.
int lab_explain(const char* world, int mode, int seed, const char* campaign) {
  if (auto problem = run_problem(world, mode, seed, campaign)) return refuse(*problem);
  const mg::kit::SurveyFiles loaded = survey_files(world, campaign);
  const mg::kit::ExplainedRun run =
      mg::kit::explain_run(kLabDir, run_arguments(world, mode, seed, campaign),
                           mg::kit::memory_store(loaded, loaded.files));
  return succeed({mg::kit::to_json(mg::kit::with_version(mg::kit::story_json(run)))});
}

int lab_render(const char* world, const char* campaign) {
  if (auto problem = name_problem("world", world, false)) return refuse(*problem);
  if (auto problem = name_problem("campaign", campaign, true)) return refuse(*problem);
  mg::MemoryFiles files(input);
  std::vector<std::string> warnings;
  mg::Result<std::string> picture = mg::kit::draw_world(files, kLabDir, world, campaign, warnings);
  // A world that cannot be drawn is refused with the drawing's own message, so the page handles it
  // like a bad argument.
  if (!picture.ok()) return refuse(picture.failure().message);
  return succeed({std::move(picture.value())});
}

int lab_sample_world(const char* world) {
  if (auto problem = name_problem("world", world, false)) return refuse(*problem);
  std::vector<std::string> result;
  // The fixed seed gives the same sample on every call. Names and contents alternate from part 0,
  // and nothing is put into the input: the page must add the files before another verb can use
  // them.
  for (auto& [name, bytes] :
       mg::kit::sample_world_files(mg::kit::make_sample_world(kSampleSeed), world)) {
    result.push_back(std::move(name));
    result.push_back(std::move(bytes));
  }
  return succeed(std::move(result));
}

int lab_add_loss(const char* world, const char* campaign, int x, int y, int element_id) {
  if (auto problem = name_problem("world", world, false)) return refuse(*problem);
  // The campaign may not be empty here, because the losses file's name is made from it.
  if (auto problem = name_problem("campaign", campaign, false)) return refuse(*problem);
  if (x < 0 || x > 255 || y < 0 || y > 255) {
    return refuse("cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is not on the map");
  }
  // An element_id of 0 ends a site's element list, so no loss can name it.
  if (element_id < 1 || element_id > 32767) {
    return refuse("element_id " + std::to_string(element_id) + " is not 1 to 32767");
  }
  mg::LossRecord record{};
  record.cell_x = static_cast<uint8_t>(x);
  record.cell_y = static_cast<uint8_t>(y);
  // The record counts elements from 0 while the caller counts from 1: element_id 1 is stored as 0,
  // and 32767 as 32766.
  record.element_number = static_cast<int16_t>(element_id - 1);
  const std::string name = mg::losses_file_name(world, campaign);
  const auto found = input.find(name);
  // A missing file is passed on as no value, which keeps it distinct from a file that exists but
  // is empty.
  const std::optional<std::string> existing =
      found == input.end() ? std::nullopt : std::optional<std::string>(found->second);
  mg::Result<std::string> losses = mg::kit::losses_with(name, existing, record);
  if (!losses.ok()) return refuse(losses.failure().message);
  // The new content is only returned; the input keeps the old file until the page adds this one
  // under the returned name.
  return succeed({name, std::move(losses.value())});
}

// Zero before the first verb, and 1 after a refusal.
size_t lab_part_count(void) {
  return parts.size();
}

const uint8_t* lab_part_data(size_t index) {
  // Null means an index past the end; an empty part still has a pointer.
  return index < parts.size() ? reinterpret_cast<const uint8_t*>(parts[index].data()) : nullptr;
}

size_t lab_part_size(size_t index) {
  // Parts can hold zero bytes, as the targets and file contents do, so the length must come from
  // here and not from a terminator.
  return index < parts.size() ? parts[index].size() : 0;
}

}  // extern "C"
