// The story of the campaign modes: creation build by build; a campaign run
// from the campaign file as loaded, through the losses and the choice of
// mission, to each primary taken from a due list and its two group picks.
#include <map>

#include "campaign/balance_file.h"
#include "campaign/campaign_creation.h"
#include "campaign/campaign_file.h"
#include "campaign/losses_file.h"
#include "missionkit/explain/explain_story.h"
#include "missionkit/kit/record_nodes.h"
#include "missionkit/kit/words.h"
#include "model/run_modes.h"
#include "world/range_file.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

constexpr size_t kListDrawsShown = 4;

// Joins the first count values with single spaces and no trailing one. count isn't checked against
// the container, so the caller must pass a length it really has.
template <typename Numbers>
std::string numbers_text(const Numbers& numbers, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::to_string(numbers[i]);
  return text;
}

// The text starts with a space, so callers append it straight after a site name.
std::string at_cell(int x, int y) {
  return " at " + cell_text(x, y);
}

// ---- creation ----

std::string build_text(const CampaignBuildEvent& build, const SiteTable& sites) {
  return "objective " + site_text(sites, build.objective_site) + at_cell(build.x, build.y) +
         " in range " + std::to_string(build.range) + ", " +
         counted(static_cast<uint64_t>(build.entries), "further target");
}

// Takes zero-based, inclusive indices and prints them one-based: with ten builds tell_items passes
// 3 and 8, told as "builds 4 to 9", six in number. Every build in the span is called rejected
// without a look at its accepted flag, so the wording depends on a kept build being the last,
// which tell_items tells in full rather than here.
void tell_builds_between(const std::vector<const Event*>& builds, size_t first, size_t last,
                         StoryLines& story) {
  uint64_t draws = 0;
  // Being ordered by range number, the map gives the tally the same order whatever order the
  // builds came in.
  std::map<int16_t, int> by_range;
  for (size_t i = first; i <= last; ++i) {
    draws += builds[i]->draws;
    ++by_range[std::get<BuildTried>(builds[i]->what).build.range];
  }
  std::string ranges;
  for (const auto& [range, count] : by_range) {
    ranges += std::string(ranges.empty() ? "" : ", ") + "range " + std::to_string(range) + ": " +
              count_text(static_cast<uint64_t>(count));
  }
  story.line("builds " + std::to_string(first + 1) + " to " + std::to_string(last + 1) + ": " +
             count_text(last - first + 1) + " rejected, each with fewer than " +
             std::to_string(kMinCampaignEntries) + " further targets (objectives in " + ranges +
             ") " + draws_tag(draws));
}

// ---- campaign runs ----

// One try at a mission: the list draws up to a due list and the primary taken
// from it (none for the objective mission), then the group picks.
struct Attempt {
  // The draws in the order they were made; once a primary is taken, the last one is the draw that
  // brought its list due.
  std::vector<const Event*> lists;
  const Event* taken = nullptr;
  std::vector<const Event*> picks;
  // Sum over the list draws, the primary and the picks of this attempt, used when several attempts
  // share one summary line.
  uint64_t draws = 0;

  // Gives the first pick recorded for the slot, or null when there was none. A pick that is found
  // may still hold kNoSite, so callers check both. The pointer leads into the recorder's events
  // and lives as long as they do.
  const GroupPick* pick(int slot) const {
    for (const Event* event : picks) {
      const GroupPick& found = std::get<GroupPick>(event->what);
      if (found.slot == slot) return &found;
    }
    return nullptr;
  }
  // False only for a list primary whose cell lies in no range. Without a taken primary the attempt
  // counts as placed.
  bool placed() const { return taken == nullptr || std::get<PrimaryTaken>(taken->what).range >= 0; }
  // Both slots need a pick that found a site; a pick event alone isn't enough, because a group
  // that ran short is recorded with kNoSite.
  bool complete() const {
    return placed() && pick(1) != nullptr && pick(1)->site != kNoSite && pick(2) != nullptr &&
           pick(2)->site != kNoSite;
  }
};

// Cuts the flat event list into attempts. Successive list draws stay together until one yields a
// primary; the next list draw after a primary or a pick opens a new attempt. So list, list, taken,
// pick, list, taken, pick, pick makes two attempts, the first with two list draws. The attempts
// only point into events, which must outlive them unchanged.
std::vector<Attempt> attempts_of(const std::vector<Event>& events) {
  std::vector<Attempt> attempts;
  for (const Event& event : events) {
    const bool list = std::holds_alternative<ListDrawn>(event.what);
    const bool pick = std::holds_alternative<GroupPick>(event.what);
    const bool taken = std::holds_alternative<PrimaryTaken>(event.what);
    // Other events, such as the applied losses, belong to no attempt, and their draws are left out
    // of its sum.
    if (!list && !pick && !taken) continue;
    // The first relevant event opens an attempt whatever its kind, so an objective mission, which
    // starts with a pick and no list draw, gets one too.
    if (attempts.empty() ||
        (list && (attempts.back().taken != nullptr || !attempts.back().picks.empty()))) {
      attempts.emplace_back();
    }
    Attempt& attempt = attempts.back();
    attempt.draws += event.draws;
    if (list) attempt.lists.push_back(&event);
    if (taken) attempt.taken = &event;
    if (pick) attempt.picks.push_back(&event);
  }
  return attempts;
}

std::string counter_text(const ListDrawn& drawn) {
  return "counter now " + std::to_string(drawn.counter) + " of period " +
         std::to_string(drawn.period);
}

// Needs at least one list draw in the attempt, with the due one last: that one leads the sentence
// and the earlier ones follow as the way to it.
std::string list_draws_text(const Attempt& attempt) {
  const ListDrawn& due = std::get<ListDrawn>(attempt.lists.back()->what);
  std::string text =
      "primary list: list " + std::to_string(due.list) + " (" + counter_text(due) + ": due, " +
      counted(static_cast<uint64_t>(due.usable), "usable entry", "usable entries") + ")";
  // One tag closes the line, so it covers the earlier draws and the due one together. The draws
  // for choosing the primary within the list are told by taken_text.
  uint64_t draws = 0;
  for (const Event* event : attempt.lists) draws += event->draws;
  const size_t others = attempt.lists.size() - 1;
  if (others == 0) return text + " " + draws_tag(draws);
  text += "; before it " + counted(others, "list draw") + ":";
  // Few enough to name one by one. An earlier draw whose counter reached 0 came due as well but
  // gave no primary, hence the remark about no usable entry.
  if (others <= kListDrawsShown) {
    for (size_t i = 0; i < others; ++i) {
      const ListDrawn& drawn = std::get<ListDrawn>(attempt.lists[i]->what);
      text += std::string(i ? ", " : " ") + "list " + std::to_string(drawn.list) + " (" +
              counter_text(drawn) + (drawn.counter == 0 ? ", no usable entry" : "") + ")";
    }
    return text + " " + draws_tag(draws);
  }
  // Too many to name, so they are split by counter. Of seven earlier draws, five with a counter
  // above 0 and two that brought list 3 to 0 are told as 5 short of 0 and 2 on "list 3": repeats
  // add to the number, while each list is named once.
  int short_of_zero = 0;
  std::map<int16_t, int> empty_lists;
  for (size_t i = 0; i < others; ++i) {
    const ListDrawn& drawn = std::get<ListDrawn>(attempt.lists[i]->what);
    if (drawn.counter != 0) {
      ++short_of_zero;
    } else {
      ++empty_lists[drawn.list];
    }
  }
  text += " " + count_text(static_cast<uint64_t>(short_of_zero)) + " left a counter short of 0";
  if (!empty_lists.empty()) {
    std::string lists;
    int count = 0;
    for (const auto& [list, times] : empty_lists) {
      lists += (lists.empty() ? "" : ", ") + std::to_string(list);
      count += times;
    }
    text += ", " + count_text(static_cast<uint64_t>(count)) +
            " brought to 0 a list with no usable entry (" +
            (empty_lists.size() == 1 ? "list " : "lists ") + lists + ")";
  }
  return text + " " + draws_tag(draws);
}

// position counts the usable entries before the chosen one, so 1 is added for people. With 12
// entries, 9 of them usable, and position 4, the text reads "usable entry 5 of 9" and "12 entries,
// 3 struck".
std::string taken_text(const Event& event, const SiteTable& sites) {
  const PrimaryTaken& taken = std::get<PrimaryTaken>(event.what);
  std::string text = "primary: usable entry " + std::to_string(taken.position + 1) + " of " +
                     std::to_string(taken.usable) + " in list " + std::to_string(taken.list);
  if (taken.entries != taken.usable) {
    text += " (" + std::to_string(taken.entries) + " entries, " +
            std::to_string(taken.entries - taken.usable) + " struck)";
  }
  text += ": " + site_text(sites, taken.entry.site_index) +
          at_cell(taken.entry.cell_x, taken.entry.cell_y);
  // A negative range means the cell lies in none. The draws are still shown, since they were spent
  // even though the primary is passed over.
  if (taken.range < 0)
    return text + ", in no range: struck for this run and passed over " + draws_tag(event.draws);
  return text + " in range " + std::to_string(taken.range) + " " + draws_tag(event.draws);
}

std::string pick_text(const Event& event, const SiteTable& sites) {
  const GroupPick& pick = std::get<GroupPick>(event.what);
  const std::string usable =
      counted(static_cast<uint64_t>(pick.usable), "usable entry", "usable entries") + " of group " +
      std::to_string(pick.group);
  // Slot 1 needs two usable entries, one for itself and one left for slot 2; slot 2 needs just the
  // one.
  if (pick.site == kNoSite) {
    return std::string(slot_role(pick.slot)) + ": only " + usable + " left, " +
           (pick.slot == 1 ? "2" : "1") + " needed " + draws_tag(event.draws);
  }
  // The cell packs x in the low byte and y in the high byte: 0x1205 gives x 5 and y 18.
  return std::string(slot_role(pick.slot)) + ": " + site_text(sites, pick.site) +
         at_cell(pick.cell & 0xFF, pick.cell >> 8) + ", drawn among " + usable + " " +
         draws_tag(event.draws);
}

// What the tellers of a campaign run share. run and sites are references, so both must outlive
// this struct. loaded and header show the file before the losses; the state after them is in the
// recorder.
struct CampaignRun {
  const ExplainedRun& run;
  const SiteTable& sites;
  CampaignState loaded;   // as the campaign file holds it
  CampaignHeader header;  // the file's counters as loaded
};

// number is one-based and count is the total of attempts. A lone attempt is told in top-level
// lines; with several, each gets a heading and its steps become details below it.
void tell_attempt(const CampaignRun& campaign, const Attempt& attempt, size_t number, size_t count,
                  StoryLines& story) {
  if (count > 1) story.line("attempt " + std::to_string(number) + ":");
  auto say = [&](const std::string& text) {
    if (count > 1) {
      story.detail(text);
    } else {
      story.line(text);
    }
  };
  int16_t range = -1;
  // No taken primary is read as the objective mission. No event carries the objective's range, so
  // it is worked out here from its cell and the ranges of the final state, which must therefore be
  // set. Its tag is 0 because taking the objective costs no draw.
  if (attempt.taken == nullptr) {
    const ListEntry& objective = campaign.loaded.objective;
    range = range_of_cell(objective.cell_x, objective.cell_y,
                          campaign.run.recorder->final_state->ranges);
    say("primary: the objective, " + site_text(campaign.sites, objective.site_index) +
        at_cell(objective.cell_x, objective.cell_y) + " in range " + std::to_string(range) + " " +
        draws_tag(0));
  } else {
    say(list_draws_text(attempt));
    say(taken_text(*attempt.taken, campaign.sites));
    range = std::get<PrimaryTaken>(attempt.taken->what).range;
  }
  for (const Event* event : attempt.picks) say(pick_text(*event, campaign.sites));
  if (attempt.complete()) {
    // Only a list primary is said to be passed over, and only when it lies in no range or its
    // picks came short. A placed primary with no pick recorded gets no closing line, and neither
    // does an objective mission that stays incomplete.
    say("complete: the mission flies from the home base of range " + std::to_string(range));
  } else if (attempt.taken != nullptr && (!attempt.placed() || !attempt.picks.empty())) {
    say("passed over: the next primary is drawn");
  }
}

// Indices are zero-based and inclusive, as in tell_builds_between. Every attempt in the span is
// told as passed over, which holds as long as a complete one can only be the last. Those with a
// range are taken to have failed on their group picks by subtraction: six attempts with two in no
// range leave four, without looking at the picks.
void tell_attempts_between(const std::vector<Attempt>& attempts, size_t first, size_t last,
                           StoryLines& story) {
  uint64_t draws = 0;
  int no_range = 0;
  for (size_t i = first; i <= last; ++i) {
    draws += attempts[i].draws;
    no_range += !attempts[i].placed();
  }
  const uint64_t count = last - first + 1;
  story.line("attempts " + std::to_string(first + 1) + " to " + std::to_string(last + 1) + ": " +
             count_text(count) + " primaries passed over, " +
             count_text(static_cast<uint64_t>(no_range)) + " in no range, " +
             count_text(count - static_cast<uint64_t>(no_range)) +
             " without two more usable targets of their group " + draws_tag(draws));
}

void tell_campaign_file(const CampaignRun& campaign, const std::string& file, StoryLines& story) {
  const CampaignState& loaded = campaign.loaded;
  const CampaignHeader& header = campaign.header;
  // A struck objective is not looked up in the site table, since its entry no longer names a site
  // to print.
  const std::string objective = is_struck(loaded.objective)
                                    ? std::string("struck in the file")
                                    : site_text(campaign.sites, loaded.objective.site_index) +
                                          at_cell(loaded.objective.cell_x, loaded.objective.cell_y);
  story.line("campaign file " + file + ": objective " + objective +
             ", issued: " + (header.objective_issued != 0 ? "yes" : "no") + "; " +
             counted(static_cast<uint64_t>(header.mission_number), "mission") + " so far");
  // "0 to 10" is fixed text while kListCount decides how many numbers follow, so a change of that
  // constant must be carried into this wording and into the "kept" line of tell_campaign_creation.
  story.detail("entries of lists 0 to 10: " + numbers_text(loaded.list_counts, kListCount));
  story.detail("balance periods: " + numbers_text(loaded.balance, kListCount) +
               "; rotation counters: " + numbers_text(loaded.rotation, kListCount));
}

// Tells the first losses event and stops. Without one, the files as loaded decide the wording: a
// file that is there but led to no event is told as having no record count, an absent one as no
// file.
void tell_losses(const CampaignRun& campaign, const std::string& file, StoryLines& story) {
  for (const Event& event : run_events(campaign.run)) {
    if (const LossesApplied* losses = std::get_if<LossesApplied>(&event.what)) {
      story.line(
          "losses " + file + ": " + counted(static_cast<uint64_t>(losses->records), "record") +
          ", " +
          counted(static_cast<uint64_t>(losses->entries_struck), "list entry", "list entries") +
          " struck, the objective " + (losses->objective_struck ? "destroyed" : "not hit"));
      return;
    }
  }
  story.line("losses " + file + ": " +
             (campaign.run.before.count(file) ? "no record count" : "none (no file)"));
}

// The choice the generator makes from the mode and the objective.
std::string mission_choice(int16_t mode, bool issued, bool destroyed) {
  // The order of the tests matters: plain campaign mode ignores the objective, and a destroyed
  // objective outweighs the issued flag. In kModeCampaignObjective, an objective destroyed and
  // never issued thus still gives a campaign mission. What falls through to the end is any other
  // mode with the objective standing.
  const std::string in_mode = "mode " + std::to_string(mode);
  if (mode == kModeCampaign) return in_mode + ": a campaign mission";
  if (destroyed) return in_mode + " and the objective destroyed: a campaign mission";
  if (mode == kModeCampaignObjective) {
    return issued ? in_mode + " and the objective issued before: a campaign mission"
                  : in_mode +
                        " and the objective standing, not yet issued: the objective mission "
                        "(objective_issued becomes 1)";
  }
  return in_mode + " while the objective stands: no mission";
}

}  // namespace

void tell_campaign_creation(const ExplainedRun& run, StoryLines& story) {
  // No event carries the balance periods, so the file is read again from the files as they were
  // before the run. If it can't be read, the line is left out and the story goes on.
  MemoryFiles files(run.before);
  int16_t periods[kListCount] = {};
  if (read_balance_file(files, periods).ok()) {
    story.line(std::string(kBalanceFileName) + ": periods " + numbers_text(periods, kListCount));
  }
  std::vector<const Event*> builds;
  for (const Event& event : run_events(run)) {
    if (std::holds_alternative<BuildTried>(event.what)) builds.push_back(&event);
  }
  const SiteTable& sites = run_sites(run);
  tell_items(
      builds.size(),
      [&](size_t i) {
        const CampaignBuildEvent& build = std::get<BuildTried>(builds[i]->what).build;
        story.line("build " + std::to_string(i + 1) + ": " + build_text(build, sites) +
                   (build.accepted
                        ? ": kept "
                        : ", fewer than " + std::to_string(kMinCampaignEntries) + ": rejected ") +
                   draws_tag(builds[i]->draws));
      },
      [&](size_t first, size_t last) { tell_builds_between(builds, first, last, story); });
  // The final state's lists are told as kept only when the run succeeded; after a failure the
  // build lines stand alone.
  if (run.outcome.exit_code == 0 && run.recorder->final_state) {
    const CampaignState& made = run.recorder->final_state->campaign;
    int total = 0;
    for (int16_t count : made.list_counts) total += count;
    story.line("kept: entries of lists 0 to 10: " + numbers_text(made.list_counts, kListCount) +
               " (" + count_text(static_cast<uint64_t>(total)) + " in all)");
  }
}

// Expects a parsed invocation and, once the campaign file has been accepted, a final state, which
// it reads without a check. Each early return leaves the remaining parts of the story to
// story_text.
void tell_campaign_run(const ExplainedRun& run, StoryLines& story) {
  const Invocation& invocation = *run.recorder->invocation;
  const std::string file = campaign_file_name(invocation.world_name, invocation.campaign_name);
  const SiteTable& sites = run_sites(run);
  CampaignRun campaign{run, sites, {}, {}};
  if (!run.before.count(file)) {
    story.line("campaign file " + file + ": missing");
    return;
  }
  const std::string bytes = run.before_content(file);
  // Parses the loaded bytes again to recover the state before the losses. The content is cut at
  // kCampaignFileLimit while the full length goes along with it, so the parser can still tell that
  // a file was longer.
  const Status status = parse_campaign_file({bytes.substr(0, kCampaignFileLimit), bytes.size()},
                                            file, sites, campaign.loaded);
  // The generator's own message for a campaign file it cannot open or read.
  if (!status.ok() || run.outcome.console == campaign_file_failure({}).message) {
    story.line("campaign file " + file + ": refused, nothing drawn");
    return;
  }
  // Only reached after a successful parse. The header is the raw start of the file, copied over a
  // zeroed struct, so CampaignHeader must keep the file's exact layout.
  bytes.copy(reinterpret_cast<char*>(&campaign.header), sizeof campaign.header);
  tell_campaign_file(campaign, file, story);
  tell_losses(campaign, losses_file_name(invocation.world_name, invocation.campaign_name), story);
  // Has to come from the final state: campaign.loaded dates from before the losses and would still
  // show an objective they destroyed. A negative site index marks a struck entry.
  const bool destroyed = run.recorder->final_state->campaign.objective.site_index < 0;
  story.line(mission_choice(invocation.mode, campaign.header.objective_issued != 0, destroyed));
  const std::vector<Attempt> attempts = attempts_of(run_events(run));
  tell_items(
      attempts.size(),
      [&](size_t i) { tell_attempt(campaign, attempts[i], i + 1, attempts.size(), story); },
      [&](size_t first, size_t last) { tell_attempts_between(attempts, first, last, story); });
}

}  // namespace kit

}  // namespace mg
