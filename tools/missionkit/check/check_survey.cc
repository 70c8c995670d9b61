/*
 * Starts the surveys of the modes and turns their results into report lines. survey_mode() runs
 * one mode over a span of seeds; its result then serves CheckReport::mode() for the verdict, and
 * together with those of other modes refused_primaries() and report_unused(). The last two take
 * pointers they follow without a test, so a mode that was not run must be left out of the list.
 */
#include "missionkit/check/check_judgements.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/words.h"
#include "model/placement.h"
#include "model/run_modes.h"
#include "model/run_state.h"

namespace mg {

namespace kit {

std::string one_line(const std::string& message) {
  // Only the line ends at the very end go; one inside the message is left to printable().
  std::string text = message;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return printable(text);
}

void CheckReport::mode(const std::string& name, const SurveyResult& survey) {
  const std::string of = " of " + counted(survey.seeds_run, "seed");
  if (survey.errors == 0) {
    std::string detail = "completes on " + count_text(survey.seeds_run) + of;
    if (survey.no_missions > 0) {
      detail += ", " + count_text(survey.no_missions) + " of them without a mission";
    }
    line("mode   ", name + ": " + detail);
    return;
  }
  for (const MessageTally& message : survey.messages) {
    // Faults count messages and not seeds: 300 seeds that end in two different messages add 2. The
    // count of breaking faults stays as it is, since a failing run does not make a file broken.
    ++faults_;
    line("MODE   ", name + ": " + count_text(message.count) + of + " end in \"" +
                        one_line(message.message) + "\" (exit code " +
                        std::to_string(message.exit_code) + ", first: seed " +
                        std::to_string(message.first_seed) + ")");
  }
  // Runs without a mission count as complete. When every seed failed the sum is 0 and the line is
  // left out.
  if (survey.missions + survey.no_missions > 0) {
    note(name + ": the other " + count_text(survey.missions + survey.no_missions) + of +
         " complete");
  }
}

std::set<int> refused_primaries(const std::vector<const SurveyResult*>& surveys) {
  std::set<int> sites;
  for (const SurveyResult* survey : surveys) {
    for (const MessageTally& message : survey->messages) {
      // A negative number means that the message names no refused primary. The set drops repeats,
      // as several messages and modes may refuse the same site.
      if (message.refused_primary >= 0) sites.insert(message.refused_primary);
    }
  }
  return sites;
}

SurveyResult survey_mode(const LoadedWorld& loaded, const SurveyFiles& files, int16_t mode,
                         const std::string& campaign, SeedSpan seeds,
                         const SurveyControl& control) {
  SurveyRequest request;
  request.world = loaded.name;
  request.mode = mode;
  // The campaign name goes into the request for the campaign modes only; for the others the
  // caller's name has no effect.
  if (is_campaign_mode(mode)) request.campaign = campaign;
  request.first_seed = seeds.first;
  request.last_seed = seeds.last;
  return run_survey(files, request, control);
}

void report_unused(const LoadedWorld& loaded, const std::vector<const SurveyResult*>& surveys,
                   CheckReport& report) {
  const RunState& state = loaded.state;
  std::vector<int> unused, outside;
  for (int16_t i = 0; i < state.sites.count; ++i) {
    uint64_t uses = 0;
    // Uses are added up over all surveys, so one draw in a single mode is enough to keep a site
    // out of the note.
    for (const SurveyResult* survey : surveys) uses += survey->sites[i].total();
    if (uses > 0) continue;
    unused.push_back(i);
    // These are a part of the unused sites: the ones that have an evident reason, as no draw can
    // meet their tile code.
    if (!site_in_some_range(state.sites[i], state)) outside.push_back(i);
  }
  if (!unused.empty()) {
    std::string text =
        loaded.sites_path() + ": sites no seed of any mode chose: " + join_numbers(unused);
    if (!outside.empty()) {
      text += " (tile code in no range: " + join_numbers(outside) + ")";
    }
    report.note(text);
  }
  std::vector<int> idle;
  for (int16_t r = 0; r < state.ranges.count; ++r) {
    uint64_t missions = 0;
    for (const SurveyResult* survey : surveys) missions += survey->range_missions[r];
    if (missions == 0) idle.push_back(r);
  }
  if (!idle.empty()) {
    report.note(loaded.ranges_path() +
                ": ranges no seed of any mode flew from: " + join_numbers(idle));
  }
}

}  // namespace kit

}  // namespace mg
