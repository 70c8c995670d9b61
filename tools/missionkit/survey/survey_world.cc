/*
 * Loads a world into memory and works out, for each of its sites, what would keep a run of the
 * given mode from choosing it. load_survey_world fills a SurveyWorld from a copy of the files, and
 * never_chosen_reasons reads that result and picks an analysis by mode: reach through the free
 * mission index, the campaign pair scan, the usable list entries, or the records of the real
 * mission file. Each analysis gives one string per site, indexed by site number. A blank string
 * means that no obstacle was found, so the site may be open to a run that was not surveyed.
 */
#include "missionkit/survey/survey_world.h"

#include <array>
#include <bitset>

#include "campaign/campaign_creation.h"
#include "campaign/campaign_file.h"
#include "campaign/losses_file.h"
#include "free/free_index.h"
#include "output/mission_file.h"
#include "world/range_file.h"
#include "world/site_file.h"
#include "world/theatre_file.h"
#include "world/world_files.h"
#include "world/world_map_file.h"

namespace mg {

namespace kit {

namespace {

std::string code_text(const Site& site) {
  return "its tile code " + std::to_string(site.stmp);
}

std::string group_text(const Site& site) {
  return "group " + std::to_string(site.group);
}

// Which tile codes stand on some cell of each range.
using CodesInRanges = std::array<std::bitset<128>, kMaxRanges>;

CodesInRanges codes_in_ranges(const WorldMap& map, const FreeMissionIndex& index) {
  CodesInRanges codes{};
  for (int cell = 0; cell < kMapCells; ++cell) {
    const int8_t value = map.value(static_cast<uint16_t>(cell));
    // A negative value has no bit here, and the cast below would turn it into a huge index. An
    // int8_t that passes lies in 0 to 127, which just fits the 128 bits.
    if (value < 0) continue;
    // There is no break on a match: the code is recorded for every range whose cell set holds the
    // cell, whereas primary_ranges takes a single range per cell from cell_range.
    for (size_t r = 0; r < index.range_cells.size(); ++r) {
      if (index.range_cells[r].test(static_cast<uint16_t>(cell))) {
        codes[r].set(static_cast<size_t>(value));
      }
    }
  }
  return codes;
}

// What a free mission can make of the world: a primary s on a counting cell
// whose first range r holds two further sites of its group that the nearby
// search can find there.
class FreeReach {
 public:
  explicit FreeReach(const RunState& state)
      : state_(state),
        index_(build_free_mission_index(state.map, state.sites, state.ranges)),
        codes_(codes_in_ranges(state.map, index_)) {}

  // The checks run from the plainest obstacle to the subtlest and the first that applies is
  // reported, so each later text may assume that the earlier ones do not hold.
  std::string why_never(int16_t s) const {
    const Site& site = state_.sites[s];
    if (site.stmp >= 128) return code_text(site) + " is 128 or more, which no map cell shows";
    bool on_map = false;
    for (uint8_t value : state_.map.cells) on_map = on_map || value == site.stmp;
    if (!on_map) return code_text(site) + " stands on no cell of the map";
    if (index_.counting_cells(site.stmp).empty()) {
      return code_text(site) + " stands on no cell of any range";
    }
    if (!has_group_row(site.group)) {
      return "its " + group_text(site) + " is outside 1 to 6, so no mission of it is written";
    }
    // Blank when some free mission could name the site, as primary or as one of the two others:
    // the world does not rule it out.
    if (can_be_primary(s) || can_be_nearby(s)) return {};
    // Separates two ways of falling short. If no range that holds the site offers even one further
    // site of its group, it is alone; if some range offers one, the last text applies, since a
    // mission needs two.
    bool alone = true;
    for (int16_t r = 0; r < state_.ranges.count; ++r) {
      if (holds(r, site.stmp) && further_sites(r, s) > 0) alone = false;
    }
    if (alone)
      return "it is the only site of its " + group_text(site) + " in every range that holds it";
    return "no range that holds it holds two further sites of its " + group_text(site) +
           " that the nearby search can find";
  }

 private:
  // Both bounds are tested before the lookup, because indexing the array is unchecked and test()
  // throws for a code of 128 or more.
  bool holds(int16_t r, uint8_t code) const {
    return r >= 0 && r < kMaxRanges && code < 128 && codes_[r].test(code);
  }
  // The nearby search finds a site only on a tile code cell, through the
  // lookup by code.
  bool findable(int16_t s) const {
    const uint8_t code = state_.sites[s].stmp;
    if (code < kFirstTileCode || code >= 128) return false;
    const SiteRun run = index_.sites_of_code[code];
    // The run is half open: with first 12 and count 3 it covers sites 12, 13 and 14. A count of 0
    // finds nothing.
    return s >= run.first && s < run.first + run.count;
  }
  // Sites other than s of its group that the nearby search can find in r.
  int further_sites(int16_t r, int16_t s) const {
    int count = 0;
    for (int16_t q = 0; q < state_.sites.count; ++q) {
      if (q != s && state_.sites[q].group == state_.sites[s].group && findable(q) &&
          holds(r, state_.sites[q].stmp)) {
        ++count;
      }
    }
    // Whether s itself stands in r is not looked at here; callers pair this count with their own
    // test of the range.
    return count;
  }
  // The first ranges of the counting cells of p's tile code.
  std::bitset<kMaxRanges> primary_ranges(int16_t p) const {
    std::bitset<kMaxRanges> ranges;
    const uint8_t code = state_.sites[p].stmp;
    if (code >= 128) return ranges;
    for (uint16_t cell : index_.counting_cells(code)) {
      const int r = state_.ranges.cell_range[cell];
      if (r >= 0) ranges.set(static_cast<size_t>(r));
    }
    return ranges;
  }
  // Two further sites are asked for because a mission names a secondary and a tertiary besides its
  // primary, and both must come from the primary cell's own range.
  bool can_be_primary(int16_t s) const {
    const std::bitset<kMaxRanges> ranges = primary_ranges(s);
    for (int16_t r = 0; r < kMaxRanges; ++r) {
      if (ranges.test(static_cast<size_t>(r)) && further_sites(r, s) >= 2) return true;
    }
    return false;
  }
  // Tries every other site p of the group as the primary. Since s is findable and in r, it is
  // already one of p's further sites, so a count of 2 means s and one more. With p, s and t in r
  // the count is 2 and s can be chosen; with p and s alone it is 1 and no mission arises.
  bool can_be_nearby(int16_t s) const {
    if (!findable(s)) return false;
    for (int16_t p = 0; p < state_.sites.count; ++p) {
      if (p == s || state_.sites[p].group != state_.sites[s].group) continue;
      const std::bitset<kMaxRanges> ranges = primary_ranges(p);
      for (int16_t r = 0; r < kMaxRanges; ++r) {
        if (ranges.test(static_cast<size_t>(r)) && holds(r, state_.sites[s].stmp) &&
            further_sites(r, p) >= 2) {
          return true;
        }
      }
    }
    return false;
  }

  const RunState& state_;
  // Must stay declared before codes_, which the constructor builds from it: members are
  // initialised in order of declaration.
  FreeMissionIndex index_;
  CodesInRanges codes_;
};

// Creation lists every pair of the objective's range; the objective is one
// of its candidates.
std::vector<std::string> creation_reasons(const RunState& state) {
  const CampaignScan scan = scan_campaign_pairs(state.map, state.sites, state.ranges);
  // One entry per range, blank when the range can hold a campaign. They are worked out once here,
  // as the loop over sites below reads them again and again.
  std::vector<std::string> problems(static_cast<size_t>(state.ranges.count));
  for (int r = 0; r < state.ranges.count; ++r) {
    problems[static_cast<size_t>(r)] = range_campaign_problem(scan, state.sites, r);
  }
  std::vector<std::string> reasons(static_cast<size_t>(state.sites.count));
  for (int16_t s = 0; s < state.sites.count; ++s) {
    std::string first_problem;
    bool in_range = false;
    bool in_campaign_range = false;
    for (int r = 0; r < state.ranges.count; ++r) {
      for (const CampaignPair& pair : scan.range_pairs[r]) {
        if (pair.site != s) continue;
        in_range = true;
        if (problems[static_cast<size_t>(r)].empty()) in_campaign_range = true;
        // Used only if every range listing the site has a problem; it is then the problem of the
        // lowest numbered of them.
        if (first_problem.empty()) first_problem = problems[static_cast<size_t>(r)];
        // One pair naming the site settles this range; the search goes on with the next.
        break;
      }
    }
    const Site& site = state.sites[s];
    std::string& reason = reasons[static_cast<size_t>(s)];
    if (!in_range) {
      reason = code_text(site) + " stands on no cell of any range";
    } else if (site_category(site.kind_bits) > 10) {
      reason =
          "its category " + std::to_string(site_category(site.kind_bits)) + " has no campaign list";
    } else if (!in_campaign_range) {
      reason = "no range that holds it can hold a campaign: " + first_problem;
    }
  }
  return reasons;
}

// How many usable entries of the lists name each site.
std::vector<int> usable_entries_by_site(const CampaignState& campaign, int16_t site_count) {
  // A site may be named by several entries, and each one not struck counts: two entries with one
  // struck give 1.
  std::vector<int> usable(static_cast<size_t>(site_count));
  for (int c = 0; c < kListCount; ++c) {
    for (int j = 0; j < campaign.list_counts[c]; ++j) {
      const ListEntry& entry = campaign.lists[c][j];
      if (!is_struck(entry) && entry.site_index < site_count) {
        ++usable[static_cast<size_t>(entry.site_index)];
      }
    }
  }
  return usable;
}

// A campaign run draws from the usable entries of the lists as the file and
// its losses leave them; the first mode -4 run strikes the objective with
// two entries of its group.
std::vector<std::string> campaign_reasons(const SurveyWorld& world, int16_t mode) {
  const RunState& state = world.state;
  const int16_t count = state.sites.count;
  std::vector<std::string> reasons(static_cast<size_t>(count));
  if (!world.has_campaign) return reasons;
  const CampaignState& campaign = world.campaign;
  // The same count before and after the losses: 2 filed and 0 usable means that the losses struck
  // them, while 0 filed means that the lists offered nothing to begin with.
  const std::vector<int> filed = usable_entries_by_site(world.filed, count);
  const std::vector<int> usable = usable_entries_by_site(campaign, count);
  const int16_t objective = campaign.objective.site_index;
  // The test for a non-negative objective also guards the lookups of its group below, which use it
  // as an index.
  const bool objective_mission =
      objective >= 0 && mode == kModeCampaignObjective && campaign.objective_issued == 0;
  for (int16_t s = 0; s < count; ++s) {
    const size_t i = static_cast<size_t>(s);
    std::string& reason = reasons[i];
    if (objective_mission && s != objective) {
      if (state.sites[s].group != state.sites[objective].group) {
        reason = "the next mode -4 run is the objective mission: its other targets are of group " +
                 std::to_string(state.sites[objective].group);
      } else if (usable[i] == 0) {
        reason = "the next mode -4 run is the objective mission: no usable entry names it";
      }
    } else if (usable[i] == 0 && s != objective) {
      reason = filed[i] == 0 ? "the campaign's lists do not hold it"
                             : "the losses file struck every entry of it";
    } else if (usable[i] == 0 && !objective_mission) {
      reason = "it is the campaign's objective, which only the first mode -4 run strikes";
    }
  }
  return reasons;
}

// A historical mission targets the sites of the tile codes on its records'
// cells.
std::vector<std::string> historical_reasons(const SurveyWorld& world) {
  const RunState& state = world.state;
  std::vector<std::string> reasons(static_cast<size_t>(state.sites.count));
  if (!world.has_real_mission) return reasons;
  // The codes on every record's cell, and on the records of the groups a
  // run may draw: never the last group.
  std::bitset<256> on_records, drawable;
  const RealMission& mission = world.real_mission;
  for (int16_t g = 0; g < mission.header.group_count; ++g) {
    const int first = record_before_group(mission, g);
    for (int k = first; k < first + mission.group_sizes[g]; ++k) {
      const MissionRecord& record = mission.records[static_cast<size_t>(k)];
      const uint8_t code = state.map.cells[cell_number(record.cell_x, record.cell_y)];
      on_records.set(code);
      // A code seen only in the last group sets on_records but not drawable, which is how the
      // second reason below is told from the first. One record in another group is enough to make
      // it drawable.
      if (g != mission.header.last_group) drawable.set(code);
    }
  }
  for (int16_t s = 0; s < state.sites.count; ++s) {
    const Site& site = state.sites[s];
    std::string& reason = reasons[static_cast<size_t>(s)];
    if (!on_records.test(site.stmp)) {
      reason =
          "no record of the real mission file stands on its tile code " + std::to_string(site.stmp);
    } else if (!drawable.test(site.stmp)) {
      reason = "only records of the last group, " + std::to_string(mission.header.last_group) +
               ", which the next run never draws, stand on its tile code";
    } else if (first_site_with_stmp(map_value(site.stmp), state.sites) < 0) {
      reason = "the lookup by tile code never finds it";
    }
  }
  return reasons;
}

}  // namespace

// A failure before loads is set leaves a message in problem and ends the loading. A campaign or
// real mission file that is absent or does not parse only leaves its has_ flag false, and the
// reasons then stay blank.
SurveyWorld load_survey_world(const SurveyFiles& files, const SurveyRequest& request) {
  SurveyWorld world;
  MemoryFiles store(files.files);
  const std::string& name = request.world;
  // Has to come before load_world, so that the world is read from the store with the saved map
  // restored.
  if (request.mode == kModeHistorical && store.exists(kSavedMapName)) {
    if (const Status restored = restore_saved_map(store); !restored.ok()) {
      world.problem = restored.failure().message;
      return world;
    }
  }
  RunState& state = world.state;
  // The store is a copy, so the run log load_world opens in it goes with it.
  if (const Result<std::unique_ptr<OutputFile>> loaded = load_world(store, name, state);
      !loaded.ok()) {
    world.problem = loaded.failure().message;
    return world;
  }
  world.loads = true;
  const std::string campaign = request.campaign.value_or("");
  if (is_campaign_mode(request.mode) && request.mode != kModeNewCampaign) {
    const std::string file = campaign_file_name(name, campaign);
    if (store.exists(file)) {
      const std::string bytes = store.content(file);
      const FileContent content{bytes, bytes.size()};
      world.has_campaign = parse_campaign_file(content, file, state.sites, world.filed).ok();
      // Copied before the losses are applied: filed must keep the lists as the file gives them, or
      // campaign_reasons could not tell a struck site from one never listed.
      world.campaign = world.filed;
      if (world.has_campaign) {
        // Files in memory read without fail.
        static_cast<void>(
            apply_losses(store, losses_file_name(name, campaign), state.sites, world.campaign));
      }
    }
  }
  const std::string real_mission = real_mission_file_name(name);
  if (request.mode == kModeHistorical && store.exists(real_mission)) {
    // Parsing checks against the range count and theatre, so it can only follow a successful
    // load_world.
    world.has_real_mission =
        parse_real_mission_file(store.content(real_mission), real_mission, state.ranges.count,
                                state.theatre, world.real_mission)
            .ok();
  }
  return world;
}

// The vector is empty, not filled with blanks, when the world did not load, so check its size
// before indexing by site. The mode should be the one the world was loaded for, as campaign and
// real mission data are read only for their own modes.
std::vector<std::string> never_chosen_reasons(const SurveyWorld& world, int16_t mode) {
  if (!world.loads) return {};
  const RunState& state = world.state;
  if (mode == kModeFree) {
    // Built once for all sites, since its constructor indexes the whole map.
    const FreeReach reach(state);
    std::vector<std::string> reasons;
    for (int16_t s = 0; s < state.sites.count; ++s) reasons.push_back(reach.why_never(s));
    return reasons;
  }
  if (mode == kModeNewCampaign) return creation_reasons(state);
  if (mode == kModeHistorical) return historical_reasons(world);
  return campaign_reasons(world, mode);
}

}  // namespace kit

}  // namespace mg
