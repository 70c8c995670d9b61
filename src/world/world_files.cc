/*
 * Forms file names from a world name, and for campaigns a campaign name, and loads a world into a
 * RunState. The loaders take their names from the same functions that files_read_by_mode lists, so
 * the list and the actual reads agree on spelling. load_world runs the loaders in a fixed order,
 * stops at the first failure and hands back the open run log.
 */
#include "world/world_files.h"

#include <algorithm>

#include "model/run_modes.h"
#include "world/range_file.h"
#include "world/site_file.h"
#include "world/theatre_file.h"
#include "world/world_map_file.h"

namespace mg {

std::string theatre_file_name(const std::string& world_name) {
  return world_name + kTheatreExtension;
}

std::string world_map_file_name(const std::string& world_name) {
  return world_name + kWorldMapExtension;
}

std::string site_file_name(const std::string& world_name) {
  return world_name + kSiteExtension;
}

std::string range_file_name(const std::string& world_name) {
  return world_name + kRangeExtension;
}

// Keep this order in step with load_world.
std::vector<std::string> world_file_names(const std::string& world_name) {
  return {theatre_file_name(world_name), world_map_file_name(world_name),
          site_file_name(world_name), range_file_name(world_name)};
}

std::string real_mission_file_name(const std::string& world_name) {
  return world_name + kRealMissionExtension;
}

// The two names are joined with no separator: world "ds" and campaign "one" give "dsone.cmp".
std::string campaign_file_name(const std::string& world_name, const std::string& campaign_name) {
  return world_name + campaign_name + kCampaignExtension;
}

std::string losses_file_name(const std::string& world_name, const std::string& campaign_name) {
  return world_name + campaign_name + kLossesExtension;
}

std::string run_log_name(const std::string& world_name) {
  return world_name + kRunLogExtension;
}

std::vector<std::string> files_read_by_mode(const std::string& world_name, int16_t mode,
                                            const std::string& campaign_name) {
  std::vector<std::string> names = world_file_names(world_name);
  if (mode == kModeHistorical) {
    // Erases by value, so only a world named "ds" loses its map from the list; another world's
    // .wld stays.
    std::erase(names, std::string(kRestoredMapName));
    names.insert(names.end(), {kSavedMapName, real_mission_file_name(world_name)});
  } else if (mode == kModeNewCampaign) {
    // Tested ahead of is_campaign_mode, so a new campaign lists the balance file and not a .cmp
    // file of its own.
    names.insert(names.end(), {kBalanceFileName, losses_file_name(world_name, campaign_name)});
  } else if (is_campaign_mode(mode)) {
    names.insert(names.end(), {campaign_file_name(world_name, campaign_name),
                               losses_file_name(world_name, campaign_name)});
  }
  // Modes that match no branch read just the four world files.
  return names;
}

Failure run_log_failure(const Failure& cause) {
  return cause.ends_run("Error opening .all file:EXITING", KeyWait::kYes, 2);
}

Result<std::unique_ptr<OutputFile>> create_run_log(FileStore& files,
                                                   const std::string& world_name) {
  Result<std::unique_ptr<OutputFile>> run_log = files.create(run_log_name(world_name));
  // Replaces the store's failure with the run log message, so callers can pass it on unchanged.
  if (!run_log.ok()) return run_log_failure(run_log.failure());
  return run_log;
}

Result<std::unique_ptr<OutputFile>> load_world(FileStore& files, const std::string& world_name,
                                               RunState& state) {
  // A missing theatre file doesn't stop the load here, since load_theatre_data reports it as
  // success.
  MG_RETURN_IF_FAILED(load_theatre_data(files, world_name, state.theatre));
  MG_RETURN_IF_FAILED(load_world_map(files, world_name, state.map));
  MG_RETURN_IF_FAILED(load_sites(files, world_name, state.sites));
  // Creating the log empties it, so a failure in the three loads above leaves an earlier log as it
  // was, while a range failure below comes after it was emptied.
  Result<std::unique_ptr<OutputFile>> run_log = create_run_log(files, world_name);
  if (!run_log.ok()) return run_log;
  MG_RETURN_IF_FAILED(load_ranges(files, world_name, state.ranges));
  // Ownership of the open log goes to the caller; if the ranges fail, the log object is destroyed
  // on the way out.
  return run_log;
}

}  // namespace mg
