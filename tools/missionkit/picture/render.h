// missionkit render DIR WORLD [-o FILE.svg]: the world map with its ranges
// and home bases and the last mission's route and targets, as an SVG picture.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/file_store.h"
#include "campaign/losses_file.h"
#include "missionkit/kit/command_line.h"
#include "missionkit/kit/world_load.h"
#include "output/mission_file.h"

namespace mg {

namespace kit {

// The last mission of the directory, when its mission file is whole; a
// file that cannot be read is told of on standard error.
std::optional<MissionFile> last_mission(const std::string& dir);

// The records of a losses file's bytes, as many as it announces and holds.
std::vector<LossRecord> loss_records(const std::string& bytes);

// The picture: the map, the mission's route and targets when there is one,
// and the campaign's destroyed targets crossed out.
std::string world_picture(const LoadedWorld& loaded, const std::optional<MissionFile>& mission,
                          const std::vector<LossRecord>& losses = {});

// What render draws of the world whose files the store names as
// join_path(dir, file name): the failure when its map cannot be read; each
// file drawn without, and why, added to warnings.
Result<std::string> draw_world(FileStore& files, const std::string& dir, const std::string& world,
                               const std::string& campaign, std::vector<std::string>& warnings);

Result<int> run_render(const Arguments& arguments);

}  // namespace kit

}  // namespace mg
