#include "missionkit/check.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>

#include "missionkit/command_line.h"
#include "missionkit/decoders.h"
#include "missionkit/kit_files.h"

namespace mg {

namespace kit {

namespace {

bool has_suffix(const std::string& name, const std::string& suffix) {
  return name.size() > suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// <world><campaign>.cmp and .exp of the directory, sorted; balance.cmp is no
// campaign.
std::vector<std::string> campaign_file_names(const LoadedWorld& loaded) {
  std::vector<std::string> names;
  DIR* dir = opendir(loaded.dir.empty() ? "." : loaded.dir.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(loaded.name, 0) != 0 || name == "balance.cmp") continue;
    if (name.size() <= loaded.name.size() + 4) continue;
    if (has_suffix(name, ".cmp") || has_suffix(name, ".exp")) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return out;
}

// The file's own judgement; a fault in it marks the file broken.
template <typename Check>
void judge_file(CheckReport& report, const std::string& path, Check check) {
  const int faults = report.faults();
  check();
  if (report.faults() > faults) report.mark_broken(path);
}

void report_problems(const std::string& path, const std::optional<Node>& decoded,
                     CheckReport& report) {
  if (!decoded) {
    report.fault(path + ": cannot be read");
    return;
  }
  for (const auto& [key, member] : decoded->members) {
    if (key != "problems") continue;
    for (const Node& problem : member.items) report.fault(problem.text);
    return;
  }
  report.ok(path);
}

}  // namespace

bool CheckReport::can_judge(const std::string& judgement, const std::vector<std::string>& files) {
  bool sound = true;
  for (const std::string& file : files) {
    if (std::find(broken_.begin(), broken_.end(), file) == broken_.end()) continue;
    blamed_.insert(file);
    sound = false;
  }
  if (!sound) not_judged_.push_back(judgement);
  return sound;
}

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
  return {loaded.path(".dat"), loaded.path(".wld"), loaded.path(".mis"), loaded.path(".rng")};
}

void check_campaign_files(const LoadedWorld& loaded, CheckReport& report) {
  for (const std::string& name : campaign_file_names(loaded)) {
    const std::string path = join_path(loaded.dir, name);
    report_problems(
        path, has_suffix(name, ".cmp") ? decode_campaign_file(path) : decode_losses_file(path),
        report);
  }
}

int run_check(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    usage_error("check", "check takes 2 arguments, not " + std::to_string(args.size()));
  }
  if (!is_directory(args[0])) give_up("check: " + args[0] + " is not a directory", 2);
  const LoadedWorld loaded = load_world(args[0], args[1]);
  CheckReport report;
  judge_file(report, loaded.path(".dat"), [&] { check_theatre_file(loaded, report); });
  judge_file(report, loaded.path(".wld"), [&] { check_world_map_file(loaded, report); });
  judge_file(report, loaded.path(".mis"), [&] { check_site_file(loaded, report); });
  judge_file(report, loaded.path(".rng"), [&] { check_range_file(loaded, report); });
  check_world_notes(loaded, report);
  check_free_mode(loaded, report);
  judge_file(report, join_path(loaded.dir, "balance.cmp"),
             [&] { check_balance_file(loaded, report); });
  check_campaign_mode(loaded, report);
  judge_file(report, join_path(loaded.dir, "ds.sav"), [&] { check_saved_map(loaded, report); });
  judge_file(report, loaded.path(".rel"), [&] { check_real_mission_file(loaded, report); });
  check_historical_mode(loaded, report);
  // The decoders of campaign files load the site files they need themselves.
  check_campaign_files(loaded, report);
  report.note_not_judged();
  std::fputs(report.text().c_str(), stdout);
  if (report.faults() == 0) {
    std::printf("world %s is sound: every file keeps its format and every mode can complete\n",
                loaded.name.c_str());
    return 0;
  }
  std::printf("world %s is not sound: %d %s\n", loaded.name.c_str(), report.faults(),
              report.faults() == 1 ? "fault" : "faults");
  return 1;
}

}  // namespace kit

}  // namespace mg
