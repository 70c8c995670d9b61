// missionkit check DIR WORLD: every file of a world judged against its
// format by what the generator does with it, and each mode's verdict as the
// generator gives it: every seed of the mode run through the survey engine.
// This is the verb's face, for the command line and report; the judgements
// it is made of are check's own (check_judgements.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "missionkit/kit/command_line.h"
#include "missionkit/kit/survey_files.h"
#include "missionkit/kit/world_load.h"
#include "missionkit/survey/survey_engine.h"

namespace mg {

namespace kit {

// The campaign the surveys of mode -2 name, as `missiongen WORLD -2 SEED c`.
constexpr const char* kCheckCampaign = "c";

// One mode of the world: what check calls it, the judgement its verdict is,
// the files its runs read, and its survey once run.
struct ModeRun {
  std::string name;
  std::string judgement;
  int16_t mode;
  std::string campaign;
  std::vector<std::string> files;
  std::optional<SurveyResult> survey;
  std::string unread;  // why the mode's files could not be loaded for its survey

  const SurveyResult* result() const { return survey ? &*survey : nullptr; }
};

// What check found, and every mode with its survey (none for a mode that
// reads a broken file); the world as check read it, and the files every
// survey started from, read once for all of them.
struct WorldCheck {
  std::string text;
  int faults = 0;
  std::vector<ModeRun> modes;
  LoadedWorld world;
  SurveyFiles files;
};

// The check of the world; control, when given, tells how each mode's survey
// runs (a caller watching every seed). It is called for each mode in turn on
// the calling thread; the surveys then run at once, so the callbacks of
// different modes may be called together.
WorldCheck check_world_runs(const std::string& dir, const std::string& world, SeedSpan seeds,
                            const std::function<SurveyControl(const ModeRun&)>& control);

std::string check_world(const std::string& dir, const std::string& world, SeedSpan seeds,
                        int& faults);

Result<int> run_check(const Arguments& arguments);

}  // namespace kit

}  // namespace mg
