/*
 * Builds a mission around the campaign's fixed objective in a single attempt.
 * make_objective_mission places the objective in slot 0, lets the campaign picks fill slots 1 and
 * 2 from the objective's group, and last assigns the home base from the range found in the first
 * step. A failed step returns an error at once, so the home base is assigned only when all three
 * targets are placed.
 */
#include "campaign/objective_mission.h"

#include "campaign/campaign_file.h"
#include "campaign/campaign_mission.h"
#include "model/placement.h"
#include "output/run_report.h"
#include "world/range_file.h"

namespace mg {

int16_t place_objective_primary(const ListEntry& objective, const RangeSet& ranges,
                                SiteTable& sites, Theatre& theatre) {
  // Written before the range test, so the site already has its cell when the caller logs a primary
  // outside the ranges.
  set_site_cell(objective.site_index, objective.cell_x, objective.cell_y, sites);
  const int16_t range = range_of_cell(objective.cell_x, objective.cell_y, ranges);
  if (range < 0) return -1;
  record_target(0, objective.site_index, objective.cell_x, objective.cell_y, sites, theatre);
  return range;
}

namespace {

// With a fixed objective every attempt would repeat this one exactly.
Failure objective_mission_impossible(const std::string& campaign_file, const ListEntry& objective,
                                     const std::string& why) {
  return bad_campaign_file(
      campaign_file + ": the objective, site " + std::to_string(objective.site_index) +
      " at column " + std::to_string(objective.cell_x) + ", row " +
      std::to_string(objective.cell_y) + ", " + why + ", so its mission can never be made");
}

}  // namespace

Status make_objective_mission(const std::string& campaign_file, const RangeSet& ranges,
                              CampaignState& campaign, const Selection& selection,
                              OutputFile& run_log) {
  SiteTable& sites = selection.sites;
  Theatre& theatre = selection.theatre;
  // The picks below strike list entries only; campaign.objective is still unstruck when this
  // function returns.
  const ListEntry objective = campaign.objective;
  const int16_t range = place_objective_primary(objective, ranges, sites, theatre);
  if (range < 0) {
    log_failed_primary(objective.site_index, sites, run_log);
    return objective_mission_impossible(campaign_file, objective, "lies in no range");
  }
  // When this fails, slot 0 is already filled, but no random number has been drawn and no list
  // entry struck.
  if (!pick_campaign_secondary(objective.site_index, campaign, selection)) {
    return objective_mission_impossible(campaign_file, objective,
                                        "has fewer than two usable targets of its group " +
                                            std::to_string(sites[objective.site_index].group) +
                                            " left");
  }
  // Always succeeds: the secondary needed two usable entries and took one.
  pick_campaign_tertiary(objective.site_index, campaign, selection);
  assign_home_base(range, ranges.count, theatre);
  return {};
}

}  // namespace mg
