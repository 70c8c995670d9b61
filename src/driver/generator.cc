#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "base/held_store.h"
#include "base/kept_file.h"
#include "base/numeric_arg.h"
#include "base/populated.h"
#include "campaign/balance_file.h"
#include "campaign/campaign_choice.h"
#include "campaign/campaign_creation.h"
#include "campaign/campaign_file.h"
#include "campaign/losses_file.h"
#include "driver/missiongen.h"
#include "free/free_mission.h"
#include "free/walk_choice.h"
#include "historical/historical_mission.h"
#include "model/invocation.h"
#include "model/placement.h"
#include "model/run_modes.h"
#include "model/run_state.h"
#include "output/mission_file.h"
#include "output/run_report.h"
#include "world/world_files.h"

namespace mg {

struct SharedWorld {
  std::string world_name;
  bool restored = false;  // loaded after mode -5's restore of the saved map
  RunState state;
  // Loaded for mode -1: of the world as loaded, every code gathered (and for
  // many runs the nearby landings), so the free runs read it together.
  std::optional<FreeMissionIndex> free_index;
  // Loaded for mode -2: the pairs of the world as loaded, which every
  // creation scans before its first draw.
  std::optional<CampaignScan> campaign_scan;
};

namespace {

Failure improper_invocation() {
  return {"Improper invocation", KeyWait::kNo, 1};
}

Failure improper_name(const std::string& name) {
  std::string shown;
  for (char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return {"Improper name --> " + shown +
              ": a world or campaign name may not hold / or NUL, or be . or ..\r\n",
          KeyWait::kNo, 1};
}

// A campaign mode without a campaign name, or names too long for a file name,
// are refused like a short command line, before anything is touched.
Result<Invocation> parse_invocation(const std::vector<std::string>& arguments) {
  if (arguments.size() < 3) return improper_invocation();
  Invocation invocation{arguments[0], static_cast<int16_t>(parse_numeric_argument(arguments[1])),
                        parse_numeric_argument(arguments[2]),
                        arguments.size() >= 4 ? arguments[3] : ""};
  const NameFault world = world_name_fault(invocation.world_name);
  if (world == NameFault::kTooLong) return improper_invocation();
  if (world == NameFault::kNotAFileName) return improper_name(invocation.world_name);
  if (is_campaign_mode(invocation.mode)) {
    if (arguments.size() < 4) return improper_invocation();
    switch (campaign_name_fault(invocation.world_name, invocation.campaign_name)) {
      case NameFault::kNotAFileName:
        return improper_name(invocation.campaign_name);
      case NameFault::kTooLong:
        return improper_invocation();
      case NameFault::kNone:
        break;
    }
  }
  return invocation;
}

// The directory cannot be read or has gone, or another run held it for
// longer than the wait allowed: nothing has been touched.
Failure directory_not_held(const Failure& cause) {
  if (cause.code == Code::kBusy) {
    return cause.ends_run("Gave up waiting for another run to let go of the directory:EXITING\r\n",
                          KeyWait::kNo, 1);
  }
  return cause.ends_run("Could not open the directory:EXITING\r\n", KeyWait::kNo, 1);
}

// A mission flies from its range's home base; refuse before any draw a
// theatre that cannot give every range one.
Status require_home_bases(const Invocation& invocation, const RunState& state) {
  if (home_bases_present(state.ranges.count, state.theatre)) return {};
  return Failure{"Bad Theatre Data Specified --> " + theatre_file_name(invocation.world_name) +
                     ": " + std::to_string(state.theatre.map_point_count) +
                     " map points cannot hold the home bases of " +
                     std::to_string(state.ranges.count) + " ranges\r\n",
                 KeyWait::kYes, 2};
}

// What a run writes, put back as the world's loading left it. The writers of
// the sites and the theatre are those of model/placement.cc and the
// objective's cell of a campaign's creation: each site's cell and marks, the
// first and last waypoints from the home base, the target slots, and the
// waypoints and map points of the primary and the secondary; the campaign
// modes write the campaign state too. WorldRuns' tests hold the state after
// each reset to a fresh load's, in every mode.
void restore_written(const RunState& loaded, bool campaign_written, RunState& state) {
  for (int16_t s = 0; s < loaded.sites.count; ++s) {
    state.sites[s].cell = loaded.sites[s].cell;
    state.sites[s].mark_bits = loaded.sites[s].mark_bits;
  }
  std::copy(std::begin(loaded.theatre.waypoints), std::end(loaded.theatre.waypoints),
            std::begin(state.theatre.waypoints));
  std::copy(std::begin(loaded.theatre.target_slots), std::end(loaded.theatre.target_slots),
            std::begin(state.theatre.target_slots));
  for (int point : {1, 2}) state.theatre.map_points[point] = loaded.theatre.map_points[point];
  if (campaign_written) state.campaign = loaded.campaign;
}

// The tables a run writes as the world's loading leaves them, and the run
// log created as loading creates it; the map and the ranges no run writes.
// campaign_written tells whether a run since the last reset may have
// written the campaign state, and then whether this one may.
Result<std::unique_ptr<OutputFile>> reset_to_loaded(const SharedWorld& world, int16_t mode,
                                                    FileStore& files, RunState& state,
                                                    bool& campaign_written) {
  restore_written(world.state, campaign_written, state);
  campaign_written = is_campaign_mode(mode);
  return create_run_log(files, world.world_name);
}

// One run over its files: what it read, what it has made so far and the run
// log it writes as it goes.
class Run {
 public:
  // With a loaded world, state holds its tables and the run resets only
  // those it writes (and the campaign state when campaign_written says so);
  // otherwise the run loads the world into state.
  Run(const Invocation& invocation, FileStore& files, RunObserver* observer, RunState& state,
      const SharedWorld* world = nullptr, bool* campaign_written = nullptr)
      : invocation_(invocation),
        files_(files),
        observer_(observer),
        state_(state),
        world_(world),
        campaign_written_(campaign_written) {}
  ~Run() {
    if (observer_ != nullptr) observer_->run_ended(state_);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Status execute();

 private:
  Status load_world();
  Status make_free_mission();
  Status create_new_campaign();
  Status make_historical_mission();
  Status continue_campaign();
  // What the selection paths draw with and write into.
  Selection selection() { return {state_.rng, state_.sites, state_.theatre, observer_}; }
  // Writes out and syncs the run log, once; later calls do nothing.
  Status close_run_log();

  // Writes the mission file and the report, then the seed line that ends
  // the report line and closes the run log, then the state the run carries
  // to the next run (campaign state, last group). That state is written only
  // once the mission file and the run log are in place, so a run that cannot
  // deliver its mission leaves the campaign and the real mission file as
  // they were; should any of these steps fail, the previous mission file is
  // put back, so the front end never holds a mission the state does not know.
  template <typename SaveState>
  Status finish_mission(SaveState save_state);

  const Invocation& invocation_;
  FileStore& files_;
  RunObserver* observer_;
  RunState& state_;
  const SharedWorld* world_;
  bool* campaign_written_;
  std::unique_ptr<OutputFile> run_log_;
};

Status Run::execute() {
  if (invocation_.mode == kModeHistorical) MG_RETURN_IF_FAILED(restore_saved_map(files_));
  state_.rng.seed(invocation_.seed);
  MG_RETURN_IF_FAILED(load_world());
  if (observer_ != nullptr) observer_->world_loaded(state_);
  switch (invocation_.mode) {
    case kModeFree:
      MG_RETURN_IF_FAILED(make_free_mission());
      break;
    case kModeNewCampaign:
      MG_RETURN_IF_FAILED(create_new_campaign());
      break;
    case kModeHistorical:
      MG_RETURN_IF_FAILED(make_historical_mission());
      break;
    default:
      MG_RETURN_IF_FAILED(continue_campaign());
  }
  // A run without a mission leaves its run log empty, and closes it too.
  return close_run_log();
}

Status Run::close_run_log() {
  if (run_log_ == nullptr) return {};
  const Status finished = run_log_->finish();
  run_log_.reset();
  if (!finished.ok()) return run_log_failure(finished.failure());
  return {};
}

// The run log is written anew by every run that gets past the site file.
// A loaded world was loaded from these files, so only the run log is left.
Status Run::load_world() {
  Result<std::unique_ptr<OutputFile>> run_log =
      world_ != nullptr
          ? reset_to_loaded(*world_, invocation_.mode, files_, state_, *campaign_written_)
          : mg::load_world(files_, invocation_.world_name, state_);
  if (!run_log.ok()) return run_log.failure();
  run_log_ = std::move(run_log.value());
  return {};
}

template <typename SaveState>
Status Run::finish_mission(SaveState save_state) {
  Result<KeptFile> previous = KeptFile::keep(files_, kMissionFileName, kMissionFileSize);
  if (!previous.ok()) {
    return previous.failure().ends_run("Error opening Missions.QVR:EXITING\r\n", KeyWait::kYes, 2);
  }
  Status status = write_mission_file(invocation_, state_.campaign.mission_number, state_.theatre,
                                     state_.sites, files_, *run_log_);
  if (status.ok()) {
    run_log_->append(seed_line(invocation_.seed));
    status = close_run_log();
  }
  if (status.ok()) status = save_state();
  if (!status.ok()) static_cast<void>(previous.value().put_back(files_));
  return status;
}

Status Run::make_free_mission() {
  MG_RETURN_IF_FAILED(require_home_bases(invocation_, state_));
  std::optional<FreeMissionIndex> own;
  if (world_ == nullptr || !world_->free_index) {
    own = build_free_mission_index(state_.map, state_.sites, state_.ranges);
  }
  MG_RETURN_IF_FAILED(mg::make_free_mission(
      invocation_.world_name, own ? *own : *world_->free_index, selection(), *run_log_));
  return finish_mission([] { return Status(); });
}

Status Run::create_new_campaign() {
  MG_RETURN_IF_FAILED(read_balance_file(files_, state_.campaign.balance));
  std::optional<CampaignScan> own;
  if (world_ == nullptr || !world_->campaign_scan) {
    own = scan_campaign_pairs(state_.map, state_.sites, state_.ranges);
  }
  MG_ASSIGN_OR_RETURN(
      const int16_t entry_total,
      create_campaign(invocation_.world_name, own ? *own : *world_->campaign_scan, state_.ranges,
                      state_.rng, state_.sites, state_.campaign, observer_));
  // The run log stays empty; it is closed before the campaign is replaced,
  // so that nothing can fail once the new campaign is in place.
  MG_RETURN_IF_FAILED(close_run_log());
  return write_campaign_file(invocation_, entry_total, state_.campaign, files_);
}

Status Run::make_historical_mission() {
  const std::string& world = invocation_.world_name;
  MG_ASSIGN_OR_RETURN(OpenRealMissionFile real_file, open_real_mission_file(files_, world));
  MG_ASSIGN_OR_RETURN(LastGroupUpdate update,
                      mg::make_historical_mission(world, std::move(real_file), state_.map,
                                                  state_.ranges, selection()));
  return finish_mission([&update] { return save_last_group(update); });
}

Status Run::continue_campaign() {
  MG_ASSIGN_OR_RETURN(OpenCampaignFile campaign_file,
                      load_campaign_file(invocation_, state_.sites, state_.campaign, files_));
  const std::string& world = invocation_.world_name;
  const std::string& campaign = invocation_.campaign_name;
  CampaignState& state = state_.campaign;
  MG_RETURN_IF_FAILED(
      apply_losses(files_, losses_file_name(world, campaign), state_.sites, state, observer_));
  const CampaignChoice choice = choose_campaign_mission(invocation_.mode, state);
  if (choice == CampaignChoice::kNoMission) return {};
  MG_RETURN_IF_FAILED(require_home_bases(invocation_, state_));
  MG_RETURN_IF_FAILED(make_chosen_mission(choice, campaign_file_name(world, campaign),
                                          state_.ranges, state, selection(), *run_log_));
  return finish_mission([&] { return save_campaign_state(state, campaign_file); });
}

// A loaded world serves a run of its world that loads after the same restore.
bool serves(const SharedWorld* world, const Invocation& invocation) {
  return world != nullptr && world->world_name == invocation.world_name &&
         world->restored == (invocation.mode == kModeHistorical);
}

// state holds the loaded world's tables; a run the world does not serve
// loads its own.
Status run_held(const std::vector<std::string>& arguments, FileStore& files, RunObserver* observer,
                RunState* state, const SharedWorld* world, bool* campaign_written) {
  MG_ASSIGN_OR_RETURN(const Invocation invocation, parse_invocation(arguments));
  if (observer != nullptr) observer->invocation_parsed(invocation);
  const HeldStore held(files, Hold::kExclusive);
  if (!held.status().ok()) return directory_not_held(held.status().failure());
  if (!serves(world, invocation)) {
    const Populated<RunState> own;
    return Run(invocation, files, observer, *own).execute();
  }
  state->rng = Random();
  return Run(invocation, files, observer, *state, world, campaign_written).execute();
}

RunOutcome run_over(const std::vector<std::string>& arguments, FileStore& files,
                    RunObserver* observer, RunState* state = nullptr,
                    const SharedWorld* world = nullptr, bool* campaign_written = nullptr) {
  Status status;
  try {
    status = run_held(arguments, files, observer, state, world, campaign_written);
  } catch (const std::bad_alloc&) {
    status = Failure{"Could not allocate enough memory:EXITING\r\n", KeyWait::kYes, 2};
  }
  if (status.ok()) return {};
  const Failure& failure = status.failure();
  return {failure.exit_code, failure.message, failure.key_wait == KeyWait::kYes, failure.cause(),
          failure.refused_primary};
}

}  // namespace

RunOutcome run_generator(const std::vector<std::string>& arguments, FileStore& files,
                         RunObserver* observer) {
  return run_over(arguments, files, observer);
}

std::shared_ptr<const SharedWorld> load_world_once(const std::vector<std::string>& arguments,
                                                   FileStore& files, std::bitset<kMaxRanges> walked,
                                                   unsigned threads) {
  const Result<Invocation> invocation = parse_invocation(arguments);
  if (!invocation.ok()) return nullptr;
  const HeldStore held(files, Hold::kExclusive);
  if (!held.status().ok()) return nullptr;
  auto world = std::make_shared<SharedWorld>();
  world->world_name = invocation->world_name;
  world->restored = invocation->mode == kModeHistorical;
  if (world->restored && !restore_saved_map(files).ok()) return nullptr;
  try {
    if (!mg::load_world(files, world->world_name, world->state).ok()) return nullptr;
    const RunState& state = world->state;
    if (invocation->mode == kModeFree) {
      world->free_index = build_free_mission_index(
          state.map, state.sites, state.ranges,
          walked.any() ? IndexUse::kManyRuns : IndexUse::kFewRuns, threads, walked);
    }
    if (invocation->mode == kModeNewCampaign) {
      world->campaign_scan = scan_campaign_pairs(state.map, state.sites, state.ranges);
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return world;
}

std::bitset<kMaxRanges> ranges_worth_walking(const SharedWorld& world,
                                             const std::vector<RangeSearches>& sampled,
                                             uint64_t runs_sampled, uint64_t runs_left,
                                             unsigned threads) {
  if (!world.free_index) return {};
  return ranges_worth_walking(*world.free_index, sampled, runs_sampled, runs_left, threads);
}

WorldRuns::WorldRuns(std::shared_ptr<const SharedWorld> world)
    : world_(std::move(world)), state_(std::make_unique<RunState>(world_->state)) {}

WorldRuns::~WorldRuns() = default;

RunOutcome WorldRuns::run(const std::vector<std::string>& arguments, FileStore& files,
                          RunObserver* observer) {
  return run_over(arguments, files, observer, state_.get(), world_.get(), &campaign_written_);
}

}  // namespace mg
