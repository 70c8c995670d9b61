/*
 * Checks a world by surveying the generator's modes over a span of seeds and then judging the
 * files and modes with those results. check_world runs the three fixed modes and two more for each
 * campaign file, then fills one CheckReport in a set order. run_check parses the command line,
 * prints the report and turns the fault count into the exit status.
 */
#include "missionkit/check.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "campaign/losses_file.h"
#include "missionkit/command_line.h"
#include "missionkit/decoders.h"
#include "missionkit/kit_files.h"

namespace mg {

namespace kit {

namespace {

// The name must be longer than the suffix, so ".cmp" alone does not match.
bool has_suffix(const std::string& name, const std::string& suffix) {
  return name.size() > suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// <world><campaign>.cmp and .exp of the directory, sorted; balance.cmp is no
// campaign.
std::vector<std::string> campaign_file_names(const LoadedWorld& loaded) {
  std::vector<std::string> names;
  // An empty directory name means the current one. A directory that cannot be opened gives an
  // empty list, the same as one without campaigns.
  DIR* dir = opendir(loaded.dir.empty() ? "." : loaded.dir.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(loaded.name, 0) != 0 || name == "balance.cmp") continue;
    // The 4 is the length of either extension, so at least one character must be left for the
    // campaign: for world "w", "w.cmp" is passed over and "w1.cmp" is taken.
    if (name.size() <= loaded.name.size() + 4) continue;
    if (has_suffix(name, ".cmp") || has_suffix(name, ".exp")) names.push_back(name);
  }
  closedir(dir);
  // readdir gives no fixed order; sorting keeps the report the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

// A break the generator reads without harm, with what it does instead, or
// nothing for a fault.
std::string harmless(const std::string& path, const std::string& problem) {
  // Matches the wording of the decoder's message, so a change of that text there must be made here
  // too, or the note becomes a fault.
  if (problem.find("is not the sum of the list counts") != std::string::npos) {
    return "the generator never reads entry_total back";
  }
  if (has_suffix(path, ".exp")) {
    const std::optional<std::string> bytes = read_whole_file(path);
    uint16_t count = 0;
    if (bytes && bytes->size() >= sizeof count) {
      std::memcpy(&count, bytes->data(), sizeof count);
      // With a count of 3, the announced part is 2 bytes plus three records; the break is harmless
      // only when the file goes on past that.
      if (bytes->size() > sizeof count + sizeof(LossRecord) * count) {
        return "the generator reads the announced records and nothing after them";
      }
    }
  }
  return "";
}

void report_problems(const std::string& path, const std::optional<Node>& decoded,
                     CheckReport& report) {
  if (!decoded) {
    report.fault(path + ": cannot be read");
    return;
  }
  // The count before and after shows whether this file added a fault. Notes do not raise it, so a
  // file with harmless breaks still gets its ok line.
  const int faults = report.faults();
  for (const auto& [key, member] : decoded->members) {
    if (key != "problems") continue;
    for (const Node& problem : member.items) {
      if (const std::string reading = harmless(path, problem.text); !reading.empty()) {
        report.note(problem.text + ": " + reading);
      } else {
        report.fault(problem.text);
      }
    }
  }
  if (report.faults() == faults) report.ok(path);
}

// The campaign named by a campaign file's name.
std::string campaign_name(const LoadedWorld& loaded, const std::string& file) {
  // For world "w", "w1.cmp" has 6 characters, and 6 - 1 - 4 leaves "1". Needs a name that
  // campaign_file_names let through, or the subtraction would wrap.
  return file.substr(loaded.name.size(), file.size() - loaded.name.size() - 4);
}

// "10-20" gives seeds 10 to 20, and "7" without a dash gives 7 to 7. "7-3" is refused.
SeedSpan seed_span(const std::string& text) {
  const size_t dash = text.find('-');
  const std::string first = text.substr(0, dash);
  const std::string last = dash == std::string::npos ? first : text.substr(dash + 1);
  const auto a = parse_bounded_number(first, 0, 65535);
  const auto b = parse_bounded_number(last, 0, 65535);
  if (!a || !b || *a > *b) {
    // Must not return, as both numbers are dereferenced right after.
    usage_error("check", "--seeds takes A-B with 0 <= A <= B <= 65535, not " + text);
  }
  return {static_cast<uint16_t>(*a), static_cast<uint16_t>(*b)};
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

std::string check_world(const std::string& dir, const std::string& world, SeedSpan seeds,
                        int& faults) {
  const LoadedWorld loaded = load_world(dir, world);
  // Every survey first: what the runs meet explains the files' breaks.
  const SurveyResult free = survey_mode(loaded, kModeFree, "", seeds);
  const SurveyResult created = survey_mode(loaded, kModeNewCampaign, kCheckCampaign, seeds);
  const SurveyResult historical = survey_mode(loaded, kModeHistorical, "", seeds);
  std::vector<std::pair<std::string, SurveyResult>> campaigns;
  for (const std::string& name : campaign_file_names(loaded)) {
    if (!has_suffix(name, ".cmp")) continue;
    for (const int16_t mode : {kModeCampaign, kModeCampaignObjective}) {
      campaigns.emplace_back(
          std::string(mode == kModeCampaign ? "campaign mission" : "objective mission") + " of " +
              name,
          survey_mode(loaded, mode, campaign_name(loaded, name), seeds));
    }
  }
  std::vector<const SurveyResult*> surveys = {&free, &created, &historical};
  // Pointers into campaigns are taken only once it is complete, since a growing vector would move
  // its elements.
  for (const auto& [name, survey] : campaigns) surveys.push_back(&survey);

  CheckReport report;
  check_theatre_file(loaded, report);
  check_world_map_file(loaded, report);
  // Needs the primaries that the surveys refused, so it cannot come before them.
  check_site_file(loaded, refused_primaries(surveys), report);
  check_range_file(loaded, report);
  check_free_mode(loaded, free, report);
  check_campaign_mode(loaded, created, report);
  check_historical_mode(loaded, historical, report);
  for (const auto& [name, survey] : campaigns) report.mode(name, survey);
  // The decoders of campaign files load the site files they need themselves.
  check_campaign_files(loaded, report);
  report_unused(loaded, surveys, report);
  faults = report.faults();
  return report.text();
}

int run_check(const std::vector<std::string>& args) {
  SeedSpan seeds;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--seeds") {
      if (i + 1 >= args.size()) usage_error("check", "--seeds needs A-B");
      // The increment steps over the value, which would otherwise count as a positional argument.
      // The option may stand before, between or after the two arguments.
      seeds = seed_span(args[++i]);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) {
    usage_error("check", "check takes 2 arguments, not " + std::to_string(positional.size()));
  }
  if (!is_directory(positional[0])) give_up("check: " + positional[0] + " is not a directory", 2);
  int faults = 0;
  const std::string text = check_world(positional[0], positional[1], seeds, faults);
  std::fputs(text.c_str(), stdout);
  if (faults == 0) {
    const std::string span =
        seeds.first == 0 && seeds.last == 65535
            ? "every seed"
            : "seeds " + std::to_string(seeds.first) + " to " + std::to_string(seeds.last);
    std::printf("world %s is sound: no fault, and every mode completes on %s\n",
                positional[1].c_str(), span.c_str());
    return 0;
  }
  std::printf("world %s is not sound: %d faults\n", positional[1].c_str(), faults);
  return 1;
}

}  // namespace kit

}  // namespace mg
