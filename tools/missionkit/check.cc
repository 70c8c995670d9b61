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
  check_theatre_file(loaded, report);
  check_world_map_file(loaded, report);
  check_site_file(loaded, report);
  check_range_file(loaded, report);
  check_free_mode(loaded, report);
  check_campaign_mode(loaded, report);
  check_historical_mode(loaded, report);
  // The decoders of campaign files load the site files they need themselves.
  check_campaign_files(loaded, report);
  std::fputs(report.text().c_str(), stdout);
  if (report.faults() == 0) {
    std::printf("world %s is sound: every file keeps its format and every mode can complete\n",
                loaded.name.c_str());
    return 0;
  }
  std::printf("world %s is not sound: %d faults\n", loaded.name.c_str(), report.faults());
  return 1;
}

}  // namespace kit

}  // namespace mg
