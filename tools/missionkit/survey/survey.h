// missionkit survey DIR WORLD --mode M [--campaign NAME] [--seeds A-B]
// [--jobs N] [--json] [--svg FILE]: every seed of a mode run on the world,
// and what that tells the world's author.
#pragma once

#include <string>
#include <vector>

#include "missionkit/kit/command_line.h"
#include "missionkit/kit/node_tree.h"
#include "missionkit/survey/survey_engine.h"
#include "missionkit/survey/survey_world.h"

namespace mg {

namespace kit {

// A finished (or stopped) survey with what its report needs of the world.
struct SurveyReport {
  std::string dir;
  const SurveyResult& result;
  const SurveyWorld& world;
  std::vector<std::string> reasons;  // per loaded site, from never_chosen_reasons
};

// Whether no seed chose the site.
bool never_chosen(const SurveyReport& report, int16_t s);
// Whether never_chosen_reasons gave the site a reason, and that reason or
// the words for a site that was only unlucky.
bool has_known_reason(const SurveyReport& report, int16_t s);
std::string never_chosen_because(const SurveyReport& report, int16_t s);

std::string survey_text(const SurveyReport& report);
Node survey_json(const SurveyReport& report);
// The map of `render` with each cell shaded by how often a target stood on
// it, and the cells of the sites no seed chose marked.
std::string survey_svg(const SurveyReport& report);

Result<int> run_survey_command(const Arguments& arguments);

}  // namespace kit

}  // namespace mg
