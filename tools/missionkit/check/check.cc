/*
 * Judges a world in two passes over the same report routine. The first pass, without surveys,
 * finds the broken files; then each mode whose files are sound is surveyed, the surveys running
 * side by side; the second pass writes the final report from their results. run_check checks the
 * arguments and holds the directory before any of this, then prints the text and the verdict.
 * CheckReport carries the list of broken files between the judgements, so that what depends on a
 * broken file is named at the end instead of judged.
 */
#include "missionkit/check/check.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>
#include <thread>

#include "missionkit/check/check_judgements.h"
#include "missionkit/decode/decoders.h"
#include "missionkit/kit/command_line.h"
#include "missionkit/kit/kit_files.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

bool has_suffix(const std::string& name, const std::string& suffix) {
  // The comparison is strict, so a name that is nothing but the suffix, such as ".cmp", does not
  // match.
  return name.size() > suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The campaign files of the world in the directory, sorted.
std::vector<std::string> campaign_file_names(const LoadedWorld& loaded) {
  std::vector<std::string> names;
  // An empty directory name stands for the current directory, which opendir must be given as ".".
  DIR* dir = opendir(loaded.dir.empty() ? "." : loaded.dir.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (campaign_of_file(loaded.name, name)) names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order; sorting keeps the report the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    // With three names the separators are none, ", " and " and "; with two, the second name is
    // already the last and gets " and ".
    out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return out;
}

// The file's own judgement; a fault in it marks the file broken.
template <typename Check>
void judge_file(CheckReport& report, const std::string& path, Check check) {
  // The report is shared by all files, so only the growth of the count during this check tells
  // about this file.
  const int breaks = report.breaks();
  check();
  if (report.breaks() > breaks) report.mark_broken(path);
}

void report_problems(const std::string& path, Result<std::vector<Problem>> problems,
                     CheckReport& report) {
  if (!problems.ok()) {
    // The decoder's line, with the system's reason or the limit passed.
    report.fault(problems.failure().message);
    return;
  }
  // A broken file is reported by its faults alone; the harmless breaks of a
  // sound one are notes.
  std::vector<std::string> faults, notes;
  for (const Problem& problem : problems.value()) {
    if (!problem.harmless.empty()) {
      notes.push_back(problem.text + ": " + problem.harmless);
    } else {
      faults.push_back(problem.text);
    }
  }
  for (const std::string& fault : faults) report.fault(fault);
  // With a fault present, the notes and the ok line are both withheld.
  if (!faults.empty()) return;
  for (const std::string& note : notes) report.note(note);
  report.ok(path);
}

// Every mode check runs: -1, -2 and -5, then -3 and -4 of each campaign file.
std::vector<ModeRun> world_modes(const LoadedWorld& loaded) {
  const std::vector<std::string> world = world_file_paths(loaded);
  // Puts the world's own files in front of the ones a mode reads besides them.
  const auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), world.begin(), world.end());
    return more;
  };
  // judge_world takes these three by position, as modes[0], modes[1] and modes[2]; the campaign
  // modes must come after them.
  std::vector<ModeRun> modes = {
      {"free mission", "free missions", kModeFree, "", world, std::nullopt, ""},
      {"new campaign", "new campaigns", kModeNewCampaign, kCheckCampaign,
       with({join_path(loaded.dir, kBalanceFileName)}), std::nullopt, ""},
      {"historical mission", "historical missions", kModeHistorical, "",
       with({join_path(loaded.dir, kSavedMapName), loaded.real_missions_path()}), std::nullopt,
       ""}};
  for (const std::string& name : campaign_file_names(loaded)) {
    // The directory list also holds losses files. Skipping them gives each campaign file one pair
    // of modes, so two campaign files make 3 + 4 = 7 modes.
    if (!has_suffix(name, kCampaignExtension)) continue;
    // The name was listed because campaign_of_file found a campaign in it, so there is a value to
    // take.
    const std::string campaign = *campaign_of_file(loaded.name, name);
    const std::vector<std::string> files =
        with({join_path(loaded.dir, name),
              join_path(loaded.dir, losses_file_name(loaded.name, campaign))});
    for (const int16_t mode : {kModeCampaign, kModeCampaignObjective}) {
      const std::string kind = mode == kModeCampaign ? "campaign mission" : "objective mission";
      modes.push_back(
          {kind + " of " + name, kind + "s of " + name, mode, campaign, files, std::nullopt, ""});
    }
  }
  return modes;
}

// The whole report in its order; modes holds no survey on the first pass,
// which only finds the broken files.
void judge_world(const LoadedWorld& loaded, const std::vector<ModeRun>& modes,
                 CheckReport& report) {
  // These point into modes, which must not change while the report is written.
  std::vector<const SurveyResult*> surveys;
  for (const ModeRun& run : modes) {
    if (run.survey) surveys.push_back(&*run.survey);
  }
  const std::set<int> refused = refused_primaries(surveys);
  judge_file(report, loaded.theatre_path(), [&] { check_theatre_file(loaded, report); });
  judge_file(report, loaded.map_path(), [&] { check_world_map_file(loaded, report); });
  // Null tells the site check that no survey has run, which differs from surveys that refused no
  // primary. The check also asks whether the range file is broken, though that file is judged
  // after it; the final pass knows the answer from the list the first pass handed over.
  judge_file(report, loaded.sites_path(),
             [&] { check_site_file(loaded, surveys.empty() ? nullptr : &refused, report); });
  judge_file(report, loaded.ranges_path(), [&] { check_range_file(loaded, report); });
  check_world_notes(loaded, report);
  check_free_mode(loaded, modes[0].result(), report);
  judge_file(report, join_path(loaded.dir, kBalanceFileName),
             [&] { check_balance_file(loaded, report); });
  check_campaign_mode(loaded, modes[1].result(), report);
  judge_file(report, join_path(loaded.dir, kSavedMapName),
             [&] { check_saved_map(loaded, report); });
  judge_file(report, loaded.real_missions_path(), [&] { check_real_mission_file(loaded, report); });
  check_historical_mode(loaded, modes[2].result(), report);
  std::vector<std::string> every_file;
  for (const ModeRun& run : modes) {
    // A mode has this text when its files were judged sound but could not be loaded for the
    // surveys.
    if (!run.unread.empty()) report.fault(run.name + " not run: " + run.unread);
    every_file.insert(every_file.end(), run.files.begin(), run.files.end());
    // The first three modes have had their verdicts from their own checks above.
    if (run.mode != kModeCampaign && run.mode != kModeCampaignObjective) continue;
    // can_judge comes first because it also records the judgement as left out; testing the survey
    // first would skip that record on the way to a broken file.
    if (report.can_judge(run.judgement, run.files) && run.survey) {
      report.mode(run.name, *run.survey);
    }
  }
  // The decoders of campaign files load the site files they need themselves.
  check_campaign_files(loaded, report);
  // That nothing chose a site or range can be said only when no mode lacks its survey, as the
  // missing one might have used it.
  if (report.can_judge("sites and ranges no seed chose", every_file) &&
      surveys.size() == modes.size()) {
    report_unused(loaded, surveys, report);
  }
  report.note_not_judged();
}

}  // namespace

void CheckReport::mark_broken(const std::string& path) {
  // The final report starts with the first pass's broken files and judges them again; without this
  // test they would be listed twice.
  if (!is_broken(path)) broken_.push_back(path);
}

bool CheckReport::is_broken(const std::string& path) const {
  return std::find(broken_.begin(), broken_.end(), path) != broken_.end();
}

bool CheckReport::can_judge(const std::string& judgement, const std::vector<std::string>& files) {
  bool sound = true;
  // The loop goes on past the first broken file, so that each one the judgement needed is blamed
  // in the closing note.
  for (const std::string& file : files) {
    if (!is_broken(file)) continue;
    blamed_.insert(file);
    sound = false;
  }
  if (!sound) not_judged_.push_back(judgement);
  return sound;
}

// Names only broken files that some judgement needed, in the order they were marked. With files A
// and B broken, the note reads "not judged, as A and B are broken: " and then the judgements,
// separated by commas.
void CheckReport::note_not_judged() {
  if (not_judged_.empty()) return;
  std::vector<std::string> causes;
  for (const std::string& file : broken_) {
    if (blamed_.count(file) != 0) causes.push_back(file);
  }
  std::string judgements;
  for (const std::string& judgement : not_judged_) {
    judgements += (judgements.empty() ? "" : ", ") + judgement;
  }
  note("not judged, as " + listed(causes) + (causes.size() == 1 ? " is" : " are") +
       " broken: " + judgements);
}

std::vector<std::string> world_file_paths(const LoadedWorld& loaded) {
  std::vector<std::string> paths;
  for (const std::string& name : world_file_names(loaded.name)) {
    paths.push_back(join_path(loaded.dir, name));
  }
  return paths;
}

void check_campaign_files(const LoadedWorld& loaded, CheckReport& report) {
  for (const std::string& name : campaign_file_names(loaded)) {
    const std::string path = join_path(loaded.dir, name);
    // Each campaign or losses file is judged by the decoder for its extension, and a fault in one
    // does not stop the others.
    judge_file(report, path, [&] {
      report_problems(path,
                      has_suffix(name, kCampaignExtension) ? campaign_file_problems(path)
                                                           : losses_file_problems(path),
                      report);
    });
  }
}

// The order matters: the world is read, the files are judged, the surveys run and are joined, and
// only then is the final report written. The survey threads refer to parts of check, so it must
// stay in place until the joins are done.
WorldCheck check_world_runs(const std::string& dir, const std::string& world, SeedSpan seeds,
                            const std::function<SurveyControl(const ModeRun&)>& control) {
  WorldCheck check;
  check.world = read_world(dir, world);
  const LoadedWorld& loaded = check.world;
  // The files first, with no run: a mode that reads a broken file is not run.
  check.modes = world_modes(loaded);
  CheckReport files;
  judge_world(loaded, check.modes, files);
  // One entry for each mode, in the order of the modes and with an empty name where a mode has no
  // campaign.
  std::vector<std::string> campaigns;
  for (const ModeRun& run : check.modes) campaigns.push_back(run.campaign);
  Result<SurveyFiles> loaded_files = load_survey_files(dir.empty() ? "." : dir, world, campaigns);
  if (loaded_files.ok()) check.files = std::move(loaded_files.value());
  // The modes' surveys run at once: a short one fills the cores that a long
  // one leaves idle while it loads its world and ends its last seeds.
  std::vector<std::thread> surveys;
  for (size_t i = 0; i < check.modes.size(); ++i) {
    // The threads keep this reference after the loop has moved on, so check.modes must not grow or
    // shrink before they are joined.
    ModeRun& run = check.modes[i];
    const bool sound = std::none_of(run.files.begin(), run.files.end(),
                                    [&](const std::string& f) { return files.is_broken(f); });
    if (!sound) continue;
    // The failure is kept with the mode, and the final pass turns it into a fault.
    if (!loaded_files.ok()) {
      run.unread = loaded_files.failure().message;
      continue;
    }
    // control is called here, while the capture is built, and so on this thread before the survey
    // starts. The seeds and the control are copied into the closure; the world, the files and the
    // run are shared by reference. Each survey writes its result into its own run.
    auto survey = [&loaded, &check, &run, seeds, how = control ? control(run) : SurveyControl{}] {
      run.survey = survey_mode(loaded, check.files, run.mode, run.campaign, seeds, how);
    };
    // A survey that gets no thread of its own runs on this one.
    try {
      // The thread gets a copy of the closure, so the original can still be called when no thread
      // can be started.
      surveys.emplace_back(survey);
    } catch (const std::system_error&) {
      survey();
    }
  }
  // No survey result may be read before this, as the threads are still writing them.
  for (std::thread& survey : surveys) survey.join();
  // Starts from the files the first pass found broken, so early judgements already know about
  // files judged later.
  CheckReport report(files.broken());
  judge_world(loaded, check.modes, report);
  check.faults = report.faults();
  check.text = report.text();
  return check;
}

std::string check_world(const std::string& dir, const std::string& world, SeedSpan seeds,
                        int& faults) {
  // An empty control makes each survey run with a default SurveyControl.
  const WorldCheck check = check_world_runs(dir, world, seeds, {});
  faults = check.faults;
  return check.text;
}

// Gives 0 for a sound world and 1 for one with faults; bad arguments or a directory that cannot be
// held come back as a failure before anything is printed.
Result<int> run_check(const Arguments& arguments) {
  const std::vector<std::string>& positional = arguments.operands;
  SeedSpan seeds;
  if (const std::optional<std::string> span = arguments.value("seeds")) {
    MG_ASSIGN_OR_RETURN(seeds, seed_span_argument("check", *span));
  }
  MG_RETURN_IF_FAILED(require_directory(positional[0]));
  MG_RETURN_IF_FAILED(world_name_argument("check", positional[1]));
  // Judged while no run of the generator writes, so no file is seen half made.
  HeldFiles held(positional[0], Hold::kShared);
  MG_RETURN_IF_FAILED(held.status());
  int faults = 0;
  const std::string text = check_world(positional[0], positional[1], seeds, faults);
  std::fputs(text.c_str(), stdout);
  // Notes do not count against the world; only faults do.
  if (faults == 0) {
    const std::string span = seeds.every_seed() ? "every seed"
                                                : "seeds " + std::to_string(seeds.first) + " to " +
                                                      std::to_string(seeds.last);
    std::printf("world %s is sound: no fault, and every mode completes on %s\n",
                positional[1].c_str(), span.c_str());
    return 0;
  }
  std::printf("world %s is not sound: %d %s\n", positional[1].c_str(), faults,
              faults == 1 ? "fault" : "faults");
  return 1;
}

}  // namespace kit

}  // namespace mg
