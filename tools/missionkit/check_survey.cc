/*
 * Runs a world's seeds through a mode and turns the tallies into lines of a check report.
 * survey_mode loads the files and surveys one mode; the SurveyResult it returns is what
 * CheckReport::mode words as a success line or as faults. refused_primaries and report_unused take
 * several such results at once, because a site or range counts as unused only when the sum over
 * the surveys is zero. The surveys must therefore be finished and still alive when those two are
 * called.
 */
#include <cstdio>
#include <cstdlib>

#include "missionkit/check.h"
#include "missionkit/kit_files.h"
#include "model/placement.h"
#include "model/run_state.h"

namespace mg {

namespace kit {

// Commas go in from the right, so the positions still to come are not shifted: 1234567 becomes
// 1234,567 and then 1,234,567. With three digits or fewer the loop does not run.
std::string with_commas(uint64_t value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return digits;
}

// Line ends at the tail are dropped first; those inside are spelled out, so the message stays on
// one report line.
std::string printable(const std::string& message) {
  std::string text = message;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::string out;
  for (char c : text) {
    // A plain char may be signed, and bytes from 0x80 up would then compare as below 0x20 and be
    // escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

void CheckReport::mode(const std::string& name, const SurveyResult& survey) {
  const std::string of = " of " + with_commas(survey.seeds_run) + " seeds";
  if (survey.errors == 0) {
    std::string detail = "completes on " + with_commas(survey.seeds_run) + of;
    if (survey.no_missions > 0) {
      detail += ", " + with_commas(survey.no_missions) + " of them without a mission";
    }
    line("mode   ", name + ": " + detail);
    return;
  }
  // Each tally counts as one fault, however many seeds ended with its message.
  for (const MessageTally& message : survey.messages) {
    ++faults_;
    line("MODE   ", name + ": " + with_commas(message.count) + of + " end in \"" +
                        printable(message.message) + "\" (exit code " +
                        std::to_string(message.exit_code) + ", first: seed " +
                        std::to_string(message.first_seed) + ")");
  }
  if (survey.missions + survey.no_missions > 0) {
    note(name + ": the other " + with_commas(survey.missions + survey.no_missions) + of +
         " complete");
  }
}

// Collects the site numbers out of the refusal texts. The wording is matched literally, so
// kRefusal and the group phrase must change together with the message they match.
std::set<int> refused_primaries(const std::vector<const SurveyResult*>& surveys) {
  static const std::string kRefusal = "missions.qvr not written: the primary, site ";
  std::set<int> sites;
  for (const SurveyResult* survey : surveys) {
    for (const MessageTally& message : survey->messages) {
      if (message.message.rfind(kRefusal, 0) != 0) continue;
      if (message.message.find(", has group ") == std::string::npos) continue;
      // atoi stops at the first character that is no digit, so the text after the site number does
      // no harm.
      sites.insert(std::atoi(message.message.c_str() + kRefusal.size()));
    }
  }
  return sites;
}

SurveyResult survey_mode(const LoadedWorld& loaded, int16_t mode, const std::string& campaign,
                         SeedSpan seeds) {
  const SurveyFiles files =
      load_survey_files(loaded.dir.empty() ? "." : loaded.dir, loaded.name, campaign);
  SurveyRequest request;
  request.world = loaded.name;
  request.mode = mode;
  // Other modes leave the request's campaign at its default, though the files above were loaded
  // with the name.
  if (is_campaign_mode(mode)) request.campaign = campaign;
  request.first_seed = seeds.first;
  request.last_seed = seeds.last;
  return run_survey(files, request);
}

void report_unused(const LoadedWorld& loaded, const std::vector<const SurveyResult*>& surveys,
                   CheckReport& report) {
  const RunState& state = loaded.state;
  std::vector<int> unused, outside;
  for (int16_t i = 0; i < state.sites.count; ++i) {
    uint64_t uses = 0;
    // The surveys must come from this same world, since the site index of the loaded state is used
    // directly on their arrays.
    for (const SurveyResult* survey : surveys) uses += survey->sites[i].total();
    if (uses > 0) continue;
    unused.push_back(i);
    // Only unused sites are tested, so the second list is always a part of the first.
    if (!site_in_some_range(state.sites[i], state)) outside.push_back(i);
  }
  if (!unused.empty()) {
    std::string text =
        loaded.path(".mis") + ": sites no seed of any mode chose: " + join_numbers(unused);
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
    report.note(loaded.path(".rng") +
                ": ranges no seed of any mode flew from: " + join_numbers(idle));
  }
}

}  // namespace kit

}  // namespace mg
