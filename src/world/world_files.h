// The files of a world: the name of every file a run reads or writes, and
// the order a run loads the four world files in. The generator and
// missionkit form every such name here and nowhere else.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/file_store.h"
#include "base/status.h"
#include "model/run_state.h"

namespace mg {

// The extensions of the names below, for tools that tell a file's kind by
// its name.
constexpr const char* kTheatreExtension = ".dat";
constexpr const char* kWorldMapExtension = ".wld";
constexpr const char* kSiteExtension = ".mis";
constexpr const char* kRangeExtension = ".rng";
constexpr const char* kRealMissionExtension = ".rel";
constexpr const char* kCampaignExtension = ".cmp";
constexpr const char* kLossesExtension = ".exp";
constexpr const char* kRunLogExtension = ".all";
constexpr const char* kMissionExtension = ".qvr";
constexpr const char* kSavedMapExtension = ".sav";

// A world's own files: <world>.dat, .wld, .mis and .rng.
std::string theatre_file_name(const std::string& world_name);
std::string world_map_file_name(const std::string& world_name);
std::string site_file_name(const std::string& world_name);
std::string range_file_name(const std::string& world_name);

// The four above in the order a run loads them.
std::vector<std::string> world_file_names(const std::string& world_name);

// What the modes read besides: <world>.rel, <world><campaign>.cmp and .exp.
std::string real_mission_file_name(const std::string& world_name);
std::string campaign_file_name(const std::string& world_name, const std::string& campaign_name);
std::string losses_file_name(const std::string& world_name, const std::string& campaign_name);

// What a run writes: the run log <world>.all and the mission file.
std::string run_log_name(const std::string& world_name);
constexpr const char* kMissionFileName = "missions.qvr";

// Fixed names: the balance periods of every campaign, and the pair of the
// historical mode's restore, which copies the saved map over the map it flies on.
constexpr const char* kBalanceFileName = "balance.cmp";
constexpr const char* kSavedMapName = "ds.sav";
constexpr const char* kRestoredMapName = "ds.wld";

// Every file a run of the mode reads, in the order it reads them; the mode
// -5 restore puts ds.wld in place before anything reads it, so that mode
// reads ds.sav in its place.
std::vector<std::string> files_read_by_mode(const std::string& world_name, int16_t mode,
                                            const std::string& campaign_name);

// "Error opening .all file:EXITING" for a run log that cannot be created or
// written, with the cause kept.
Failure run_log_failure(const Failure& cause);

// The run log created (emptied) as loading creates it, or its failure.
Result<std::unique_ptr<OutputFile>> create_run_log(FileStore& files, const std::string& world_name);

// Loads the theatre data, the world map and the site file, opens the run log
// empty, then loads the range file: the order of a run, and so of its
// messages. The run log comes back open.
Result<std::unique_ptr<OutputFile>> load_world(FileStore& files, const std::string& world_name,
                                               RunState& state);

}  // namespace mg
