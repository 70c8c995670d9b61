// The world as a survey's runs load it, and why a site can never be chosen
// in a mode: what turns "no seed chose it" into something an author can fix.
#pragma once

#include <string>
#include <vector>

#include "historical/real_mission_file.h"
#include "missionkit/survey/survey_engine.h"
#include "model/campaign_state.h"
#include "model/run_state.h"

namespace mg {

namespace kit {

struct SurveyWorld {
  bool loads = false;   // the four world files load, as every run of the mode loads them
  std::string problem;  // the first loader's message when they do not
  // Mode -5 loads the map after ds.sav is restored over ds.wld.
  RunState state;
  bool has_campaign = false;      // campaign runs: the campaign file as it stands,
  CampaignState filed;            // its lists as the file holds them
  CampaignState campaign;         // and as its losses file leaves them
  bool has_real_mission = false;  // mode -5
  RealMission real_mission{};
};

SurveyWorld load_survey_world(const SurveyFiles& files, const SurveyRequest& request);

// For each loaded site, why no run of the mode can choose it, or empty when
// some run can (so a site no seed chose was only unlucky).
std::vector<std::string> never_chosen_reasons(const SurveyWorld& world, int16_t mode);

}  // namespace kit

}  // namespace mg
