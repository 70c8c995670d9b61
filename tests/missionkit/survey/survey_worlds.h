// The worlds the survey tests run on, made by the real programs: the sample
// world of `missionkit sample-world` with a campaign, a loss and a previous
// mission, and a damaged copy of it on which some seeds of every mission
// mode fail.
#pragma once

#include <string>

#include "support/sample_world.h"
#include "support/world_files.h"

namespace mg {

inline constexpr const char* kSurveyWorld = "ds";
inline constexpr const char* kSurveyCampaign = "c1";

// sample-world ds, then missiongen ds -2 2002 c1, a losses file striking the
// first entry of the campaign's lists, and missiongen ds -1 1001: every file
// a run of any mode reads.
const WorldFileSet& survey_sample_world();

// The sample world with every site of group 6 moved to group 9, outside the
// group table, and site 40 given category 12, outside the campaign lists.
const WorldFileSet& survey_damaged_world();

void write_world(const TempDir& dir, const WorldFileSet& files);
WorldFileSet read_world(const TempDir& dir);

}  // namespace mg
