// The campaign file reader on arbitrary bytes, then the campaign paths on
// what it accepts. The first three bytes set the site count of the table the
// file is checked against, the path (campaign or objective mission) and which
// cells lie in the theatre's one range; the rest is <world><campaign>.cmp.
// A run that gets through either ends with a message or completes, and then
// the saved state changes only the run counters of the file.
#include <memory>
#include <string>

#include "base/memory_files.h"
#include "campaign/campaign_file.h"
#include "campaign/campaign_mission.h"
#include "campaign/objective_mission.h"
#include "harness.h"
#include "model/invocation.h"
#include "model/run_modes.h"
#include "model/run_state.h"
#include "world/world_files.h"

namespace mg {

namespace {

const Invocation kInvocation{"w", kModeCampaign, 1, "c"};

// Sites in groups 1 to 3 (and one of group 0), every cell in range 0 but
// those the stride leaves out, and one map point: range 0's home base.
void load_small_world(uint8_t site_count, uint8_t stride, RunState& state) {
  state.sites.count = static_cast<int16_t>(site_count % (kMaxSites + 1));
  for (int i = 0; i < state.sites.count; ++i) {
    state.sites.sites[i].stmp = static_cast<uint8_t>(40 + i);
    state.sites.sites[i].group = static_cast<uint8_t>(i % 4);
  }
  state.ranges.count = 1;
  state.theatre.map_point_count = 1;
  for (int cell = 0; cell < kMapCells; ++cell) {
    state.ranges.cell_range[cell] = static_cast<int8_t>(cell % (stride + 1) == 0 ? 0 : -1);
  }
}

bool differ_only_in_counters(const std::string& was, const std::string& is) {
  if (was.size() != is.size()) return false;
  for (size_t i = 0; i < was.size(); ++i) {
    const bool counter = (i >= 82 && i <= 85) || (i >= 100 && i <= 143);
    if (was[i] != is[i] && !counter) return false;
  }
  return true;
}

Status make_mission(bool objective, RunState& state, FileStore& files) {
  Result<OpenCampaignFile> campaign_file =
      load_campaign_file(kInvocation, state.sites, state.campaign, files);
  if (!campaign_file.ok()) return campaign_file.failure();
  MG_ASSIGN_OR_RETURN(const std::unique_ptr<OutputFile> run_log, files.create("w.all"));
  const std::string name = campaign_file_name(kInvocation.world_name, kInvocation.campaign_name);
  CampaignState& campaign = state.campaign;
  if (objective && campaign.objective.site_index >= 0) {
    campaign.objective_issued = 1;
    MG_RETURN_IF_FAILED(make_objective_mission(name, state.ranges, campaign,
                                               {state.rng, state.sites, state.theatre}, *run_log));
  } else {
    ++campaign.mission_number;
    MG_RETURN_IF_FAILED(make_campaign_mission(name, state.ranges, campaign,
                                              {state.rng, state.sites, state.theatre}, *run_log));
  }
  for (const TargetSlot& slot : state.theatre.target_slots) {
    harness::check(slot.site_index >= 0 && slot.site_index < state.sites.count,
                   "a target slot names no site");
  }
  return save_campaign_state(campaign, campaign_file.value());
}

void run_input(const uint8_t* data, size_t size) {
  auto state = std::make_unique<RunState>();
  load_small_world(data[0], data[2], *state);
  const std::string file(harness::input_bytes(data + 3, size - 3));
  const std::string name = campaign_file_name(kInvocation.world_name, kInvocation.campaign_name);
  MemoryFiles files(MemoryFiles::Contents{{name, file}});
  const bool objective = (data[1] & 1) != 0;
  const int exit_code = harness::exit_code_of(make_mission(objective, *state, files));
  const std::string after = files.content(name);
  if (exit_code >= 0) {
    harness::check(after == file, "a campaign run that failed changed the campaign file");
  } else {
    harness::check(differ_only_in_counters(file, after),
                   "a campaign run changed the campaign file outside its counters");
  }
}

}  // namespace

}  // namespace mg

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 3) mg::run_input(data, size);
  return 0;
}
