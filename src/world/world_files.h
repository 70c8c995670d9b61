// The files of a world: the name of every file a run reads or writes, and
// the order a run loads the four world files in. The generator and
// missionkit form every such name here and nowhere else.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_store.h"
#include "base/status.h"
#include "model/run_state.h"
#include "world/theatre_file.h"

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

// A name the generator composes (a world or campaign name and an extension)
// holds at most this many characters.
constexpr size_t kMaxFileName = 63;

// What is wrong with a world or campaign name, if anything. Every file of a
// world is named <world><campaign><extension>, so a name must be a part of a
// file name (no slash, no NUL, not . or ..) and short enough that the name
// with a four-character extension fits kMaxFileName.
enum class NameFault { kNone, kTooLong, kNotAFileName };

// The world name alone, length first: the order in which the generator
// refuses. The empty name passes here, as the generator takes it.
NameFault world_name_fault(std::string_view world_name);

// A campaign name beside its world.
NameFault campaign_name_fault(std::string_view world_name, std::string_view campaign_name);

// A name that names a world's files in a directory: not empty, and no fault.
// Every missionkit verb that takes a world name takes exactly these.
bool is_world_name(std::string_view world_name);

// The rule above as missionkit tells it to a user who broke it.
constexpr const char* kWorldNameRule =
    "the world name must be 1 to 59 characters, without a slash or NUL, and not . or ..";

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

// The campaign whose file name is a <world><campaign>.cmp or .exp of the
// world, if it is one. balance.cmp is never a campaign's file, since the new
// campaign mode reads it as every campaign's balance periods.
std::optional<std::string> campaign_of_file(const std::string& world_name,
                                            const std::string& file_name);

// Every file a run of the mode reads, in the order it reads them; the mode
// -5 restore puts ds.wld in place before anything reads it, so that mode
// reads ds.sav in its place.
std::vector<std::string> files_read_by_mode(const std::string& world_name, int16_t mode,
                                            const std::string& campaign_name);

// The names a run of the world may read or write, sorted: the world's files,
// its run log and real mission file, ds.sav, ds.wld, balance.cmp,
// missions.qvr, and the campaign and losses files of each campaign named
// (an empty name names none).
std::vector<std::string> names_a_run_may_touch(const std::string& world_name,
                                               const std::vector<std::string>& campaign_names);

// The historical mode's restore: ds.sav copied over ds.wld, whole or not at
// all and in bounded chunks, before any world file is read; fails with
// restore_failure_message(file) and ":EXITING" for the file at fault.
Status restore_saved_map(FileStore& files);

// "Could not ds.sav" or "Could not ds.wld": the message of a historical run
// whose restore failed on that file, before its ":EXITING" and line end.
std::string restore_failure_message(const std::string& file);

// Whether the world's own map is the one that restore replaces, so that its
// historical runs fly on the saved map.
bool flies_on_saved_map(const std::string& world_name);

// "Error opening .all file:EXITING" for a run log that cannot be created or
// written, with the cause kept.
Failure run_log_failure(const Failure& cause);

// The run log created (emptied) as loading creates it, or its failure.
Result<std::unique_ptr<OutputFile>> create_run_log(FileStore& files, const std::string& world_name);

// What reading each of a world's four files gave.
struct WorldFileReads {
  Status theatre;
  TheatreDataFraming framing;
  Status map;
  Status sites;
  Status ranges;
};

// Reads all four of a world's files with the run's readers, in the order a
// run loads them, into the theatre, map, sites and ranges of the state. A
// run stops at the first that fails; this reads every one, so that each can
// be judged. names holds the store's names of the four files, in the order
// of world_file_names.
WorldFileReads read_each_world_file(FileStore& files, const std::vector<std::string>& names,
                                    RunState& state);

// Loads the theatre data, the world map and the site file, opens the run log
// empty, then loads the range file: the order of a run, and so of its
// messages. The run log comes back open.
Result<std::unique_ptr<OutputFile>> load_world(FileStore& files, const std::string& world_name,
                                               RunState& state);

}  // namespace mg
