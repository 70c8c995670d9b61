/*
 * Forms and checks the names of a world's files, lists which of them a run reads or may touch, and
 * loads the world. load_world runs the four loaders in a fixed order with the run log created
 * among them, and stops at the first failure; read_each_world_file calls the plain readers instead
 * and keeps every result. Both fill the caller's RunState. For a historical run, restore_saved_map
 * has to come before loading, since it replaces a map file that loading may read.
 */
#include "world/world_files.h"

#include <algorithm>

#include "model/run_modes.h"
#include "world/range_file.h"
#include "world/site_file.h"
#include "world/theatre_file.h"
#include "world/world_map_file.h"

namespace mg {

NameFault world_name_fault(std::string_view world_name) {
  // The 4 is the extension with its dot: 59 characters make 63 and pass, 60 make 64 and fail.
  if (world_name.size() + 4 > kMaxFileName) return NameFault::kTooLong;
  if (!is_file_name_part(world_name)) return NameFault::kNotAFileName;
  return NameFault::kNone;
}

NameFault campaign_name_fault(std::string_view world_name, std::string_view campaign_name) {
  if (!is_file_name_part(campaign_name)) return NameFault::kNotAFileName;
  // World and campaign share one limit: beside a world name of 2 characters a campaign name may
  // have 57.
  if (world_name.size() + campaign_name.size() + 4 > kMaxFileName) return NameFault::kTooLong;
  return NameFault::kNone;
}

bool is_world_name(std::string_view world_name) {
  return !world_name.empty() && world_name_fault(world_name) == NameFault::kNone;
}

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

std::vector<std::string> world_file_names(const std::string& world_name) {
  // read_each_world_file picks its reader by position in this list, so a change of order here must
  // be made there too.
  return {theatre_file_name(world_name), world_map_file_name(world_name),
          site_file_name(world_name), range_file_name(world_name)};
}

std::string real_mission_file_name(const std::string& world_name) {
  return world_name + kRealMissionExtension;
}

std::string campaign_file_name(const std::string& world_name, const std::string& campaign_name) {
  return world_name + campaign_name + kCampaignExtension;
}

std::string losses_file_name(const std::string& world_name, const std::string& campaign_name) {
  return world_name + campaign_name + kLossesExtension;
}

std::string run_log_name(const std::string& world_name) {
  return world_name + kRunLogExtension;
}

std::optional<std::string> campaign_of_file(const std::string& world_name,
                                            const std::string& file_name) {
  if (file_name == kBalanceFileName || file_name.rfind(world_name, 0) != 0) return std::nullopt;
  // Wraps to a huge value for a name shorter than four characters; the length test below returns
  // before it is used.
  const size_t extension = file_name.size() - 4;
  // Equality is refused as well, so a bare <world>.cmp, which has no campaign part, names no
  // campaign.
  if (file_name.size() <= world_name.size() + 4) return std::nullopt;
  const std::string_view tail = std::string_view(file_name).substr(extension);
  if (tail != kCampaignExtension && tail != kLossesExtension) return std::nullopt;
  // For world "ds" and file "dsred.cmp" the extension starts at 5, so the three characters from 2
  // on give "red".
  return file_name.substr(world_name.size(), extension - world_name.size());
}

std::vector<std::string> files_read_by_mode(const std::string& world_name, int16_t mode,
                                            const std::string& campaign_name) {
  std::vector<std::string> names = world_file_names(world_name);
  if (mode == kModeHistorical) {
    // Removes an entry just for world "ds", whose own map is ds.wld. Another world keeps its map
    // in the list and still gets ds.sav, which the restore copies in any case.
    std::erase(names, std::string(kRestoredMapName));
    names.insert(names.end(), {kSavedMapName, real_mission_file_name(world_name)});
  } else if (mode == kModeNewCampaign) {
    // Tested before the general campaign modes, so that a new campaign lists balance.cmp and not a
    // campaign file of its own.
    names.insert(names.end(), {kBalanceFileName, losses_file_name(world_name, campaign_name)});
  } else if (is_campaign_mode(mode)) {
    names.insert(names.end(), {campaign_file_name(world_name, campaign_name),
                               losses_file_name(world_name, campaign_name)});
  }
  return names;
}

std::vector<std::string> names_a_run_may_touch(const std::string& world_name,
                                               const std::vector<std::string>& campaign_names) {
  std::vector<std::string> names = world_file_names(world_name);
  names.insert(names.end(), {run_log_name(world_name), real_mission_file_name(world_name),
                             kSavedMapName, kRestoredMapName, kBalanceFileName, kMissionFileName});
  for (const std::string& campaign : campaign_names) {
    // An empty name would otherwise add <world>.cmp and <world>.exp.
    if (campaign.empty()) continue;
    names.insert(names.end(), {campaign_file_name(world_name, campaign),
                               losses_file_name(world_name, campaign)});
  }
  // unique drops only adjacent duplicates, so the sort must come first. World "ds" does give one:
  // ds.wld is both its own map and the restored map.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

Status restore_saved_map(FileStore& files) {
  const Status copied = files.copy(kSavedMapName, kRestoredMapName);
  if (copied.ok()) return {};
  const Failure& cause = copied.failure();
  // A failure that does not name ds.sav is reported against ds.wld, so the message always names
  // one of the pair.
  return cause.ends_run(
      restore_failure_message(cause.file == kSavedMapName ? kSavedMapName : kRestoredMapName) +
          ":EXITING\r\n",
      KeyWait::kNo, 1);
}

std::string restore_failure_message(const std::string& file) {
  return "Could not " + file;
}

bool flies_on_saved_map(const std::string& world_name) {
  return world_map_file_name(world_name) == kRestoredMapName;
}

Failure run_log_failure(const Failure& cause) {
  return cause.ends_run("Error opening .all file:EXITING", KeyWait::kYes, 2);
}

Result<std::unique_ptr<OutputFile>> create_run_log(FileStore& files,
                                                   const std::string& world_name) {
  Result<std::unique_ptr<OutputFile>> run_log = files.create(run_log_name(world_name));
  if (!run_log.ok()) return run_log_failure(run_log.failure());
  return run_log;
}

WorldFileReads read_each_world_file(FileStore& files, const std::vector<std::string>& names,
                                    RunState& state) {
  WorldFileReads reads;
  // A missing theatre file shows up as a failure here, whereas load_theatre_data passes over it.
  // names must hold at least four entries, as at() throws on a shorter list.
  reads.theatre = read_theatre_data(files, names.at(0), state.theatre, &reads.framing);
  reads.map = read_world_map(files, names.at(1), state.map);
  reads.sites = read_site_file(files, names.at(2), state.sites);
  reads.ranges = read_range_file(files, names.at(3), state.ranges);
  return reads;
}

Result<std::unique_ptr<OutputFile>> load_world(FileStore& files, const std::string& world_name,
                                               RunState& state) {
  MG_RETURN_IF_FAILED(load_theatre_data(files, world_name, state.theatre));
  MG_RETURN_IF_FAILED(load_world_map(files, world_name, state.map));
  MG_RETURN_IF_FAILED(load_sites(files, world_name, state.sites));
  // Creating the log empties it, so its place matters: a run that fails on its sites leaves the
  // previous log as it was, while one that fails on its ranges has already emptied it.
  Result<std::unique_ptr<OutputFile>> run_log = create_run_log(files, world_name);
  if (!run_log.ok()) return run_log;
  MG_RETURN_IF_FAILED(load_ranges(files, world_name, state.ranges));
  return run_log;
}

}  // namespace mg
