// The story of a free mission: pass by pass, the primary drawn and the two
// nearby searches in its range.
#include "free/nearby_targets.h"
#include "missionkit/explain/explain_story.h"
#include "missionkit/kit/record_nodes.h"
#include "missionkit/kit/words.h"

namespace mg {

namespace kit {

namespace {

// Groups the recorded events of a free mission into passes and tells each by how far it got.
// passes_of opens a FreePass at each PassStarted event and hangs the primary and the searches on
// it; items_of then joins neighbouring passes whose primary stood in no range. tell_free_mission
// gives these items to tell_items, with one callback for a single item and one for a span of
// items. A pass points into the recorder's events and owns none of them, so the events must
// outlive the passes.
struct FreePass {
  int number = 0;
  const FreePrimary* primary = nullptr;
  uint64_t primary_draws = 0;
  std::vector<const Event*> searches;
  uint64_t draws = 0;

  bool placed() const { return primary != nullptr && primary->range >= 0; }
  // Null when the pass ended before this slot was searched, which differs from a search that ended
  // with kNoSite.
  const NearbySearch* search(int slot) const {
    for (const Event* event : searches) {
      const NearbySearch& found = std::get<SearchEnded>(event->what).search;
      if (found.slot == slot) return &found;
    }
    return nullptr;
  }
  bool found(int slot) const { return search(slot) != nullptr && search(slot)->site != kNoSite; }
  bool complete() const { return placed() && found(1) && found(2); }
};

// Events before the first PassStarted are dropped together with their draws. From then on, any
// event adds its draws to the current pass, whether or not it is a primary or a search.
std::vector<FreePass> passes_of(const std::vector<Event>& events) {
  std::vector<FreePass> passes;
  for (const Event& event : events) {
    if (const PassStarted* started = std::get_if<PassStarted>(&event.what)) {
      passes.emplace_back();
      passes.back().number = started->pass;
    }
    if (passes.empty()) continue;
    FreePass& pass = passes.back();
    pass.draws += event.draws;
    if (const FreePrimary* primary = std::get_if<FreePrimary>(&event.what)) {
      pass.primary = primary;
      // Kept apart from the pass total, because the primary and each search are tagged with their
      // own draws.
      pass.primary_draws = event.draws;
    } else if (std::holds_alternative<SearchEnded>(event.what)) {
      pass.searches.push_back(&event);
    }
  }
  return passes;
}

// Why a primary stands on no cell of a range.
std::string unplaced_reason(const FreePrimary& primary) {
  // Codes from 128 up get a reason of their own, since the map never holds them; a lower code may
  // be on the map, but on no cell inside a range.
  if (primary.stmp >= 128) {
    return "its tile code " + std::to_string(primary.stmp) + " is 128 or more, never on the map";
  }
  return "no cell of its tile code " + std::to_string(primary.stmp) + " lies in a range";
}

// Tells where a search ended and then why its other attempts failed.
std::string search_text(const NearbySearch& search, uint8_t group, uint64_t draws,
                        const SiteTable& sites) {
  // The attempts include the one that succeeded: a site found at attempt 7 means 6 failed, while 7
  // attempts without a site mean 7 failed.
  const int failed = search.attempts - (search.site != kNoSite ? 1 : 0);
  std::string text = std::string(slot_role(search.slot)) + ": ";
  if (search.site != kNoSite) {
    text += site_text(sites, search.site) + " on " +
            cell_text(search.cell & 0xFF, search.cell >> 8) + " at attempt " +
            count_text(static_cast<uint64_t>(search.attempts));
  } else {
    text += "none in " + counted(static_cast<uint64_t>(search.attempts), "attempt");
    // A search that gives up at the limit has made kNearbyAttemptLimit + 1 attempts.
    if (search.attempts == kNearbyAttemptLimit + 1) text += ", as many as a search makes";
  }
  if (failed > 0) {
    text += "; " + count_text(static_cast<uint64_t>(failed)) + " failed:";
    const char* separator = " ";
    // Kinds of failure that did not occur are skipped, so the separator changes to a comma only
    // after the first one written.
    for (int k = 0; k < kAttemptFailureKinds; ++k) {
      if (search.failures[k] == 0) continue;
      text += separator + count_text(static_cast<uint64_t>(search.failures[k])) + " " +
              failure_words(static_cast<AttemptFailure>(k), group);
      separator = ", ";
    }
  }
  return text + " " + draws_tag(draws);
}

// Needs a pass with a primary; tell_free_mission sends only placed ones here.
void tell_searched_pass(const FreePass& pass, const SiteTable& sites, StoryLines& story) {
  const FreePrimary& primary = *pass.primary;
  story.line("pass " + std::to_string(pass.number) + ": primary " + site_text(sites, primary.site) +
             " (tile code " + std::to_string(primary.stmp) + ", group " +
             std::to_string(primary.group) + ") on " +
             cell_text(primary.cell & 0xFF, primary.cell >> 8) + " in range " +
             std::to_string(primary.range) + " " + draws_tag(pass.primary_draws));
  for (const Event* event : pass.searches) {
    const SearchEnded& ended = std::get<SearchEnded>(event->what);
    story.detail(search_text(ended.search, ended.group, event->draws, sites));
  }
  if (pass.complete()) {
    // A complete pass is the one whose mission is flown.
    story.detail("complete: the mission flies from the home base of range " +
                 std::to_string(primary.range));
  } else if (pass.search(1) != nullptr && pass.search(2) != nullptr) {
    // Both searches ended and at least one found nothing, so missing is never empty. If both
    // failed, the line reads "no secondary and no tertiary".
    std::string missing = !pass.found(1) ? "secondary" : "";
    if (!pass.found(2)) missing += std::string(missing.empty() ? "" : " and no ") + "tertiary";
    story.detail("abandoned: no " + missing + " in range " + std::to_string(primary.range));
  }
}

// Passes first to last, all of whose primaries stood on no cell of a range.
void tell_unplaced_passes(const std::vector<FreePass>& passes, size_t first, size_t last,
                          const SiteTable& sites, StoryLines& story) {
  uint64_t draws = 0;
  for (size_t i = first; i <= last; ++i) draws += passes[i].draws;
  // A single pass names its primary and the exact reason; several share one line with a count of
  // the high tile codes.
  if (first == last) {
    const FreePass& pass = passes[first];
    const FreePrimary& primary = *pass.primary;
    story.line("pass " + std::to_string(pass.number) + ": primary " +
               site_text(sites, primary.site) + " (group " + std::to_string(primary.group) +
               "): " + unplaced_reason(primary) + "; the pass ends " + draws_tag(draws));
    return;
  }
  int high_codes = 0;
  for (size_t i = first; i <= last; ++i) high_codes += passes[i].primary->stmp >= 128;
  std::string high;
  if (high_codes > 0)
    high = ", " + count_text(static_cast<uint64_t>(high_codes)) + " of them 128 and more";
  story.line("passes " + std::to_string(passes[first].number) + " to " +
             std::to_string(passes[last].number) + ": " +
             counted(last - first + 1, "primary", "primaries") +
             " whose tile code lies on no cell of a range" + high + "; each pass ends there " +
             draws_tag(draws));
}

// A run of passes: one pass that searched, or consecutive ones that did not.
struct PassItem {
  // Indices into the passes, both ends included; first equals last for a pass that stands alone.
  size_t first;
  size_t last;
};

// Joins consecutive passes whose primaries were drawn but not placed. With passes unplaced,
// unplaced, searched, unplaced, the items are 0 to 1, 2 and 3.
std::vector<PassItem> items_of(const std::vector<FreePass>& passes) {
  std::vector<PassItem> items;
  for (size_t i = 0; i < passes.size(); ++i) {
    const bool grouped = passes[i].primary != nullptr && !passes[i].placed();
    if (grouped && !items.empty()) {
      // Each earlier pass is already in an item, so the last item always ends at the pass just
      // before this one.
      const FreePass& before = passes[items.back().last];
      if (before.primary != nullptr && !before.placed()) {
        items.back().last = i;
        continue;
      }
    }
    items.push_back({i, i});
  }
  return items;
}

// Sums up passes first to last, both included. The line calls the searched ones abandoned, so a
// complete pass must not fall inside the span.
void tell_pass_summary(const std::vector<FreePass>& passes, size_t first, size_t last,
                       StoryLines& story) {
  uint64_t draws = 0;
  int unplaced = 0;
  int searched = 0;
  int no_secondary = 0;
  int no_tertiary = 0;
  for (size_t i = first; i <= last; ++i) {
    const FreePass& pass = passes[i];
    draws += pass.draws;
    if (!pass.placed()) {
      ++unplaced;
      continue;
    }
    ++searched;
    // A pass can lack both targets and count in both sums: 5 searched passes may give 3 without a
    // secondary and 4 without a tertiary.
    no_secondary += !pass.found(1);
    no_tertiary += !pass.found(2);
  }
  story.line("passes " + std::to_string(passes[first].number) + " to " +
             std::to_string(passes[last].number) + ": " +
             counted(static_cast<uint64_t>(unplaced), "primary", "primaries") +
             " on no cell of a range, " + count_text(static_cast<uint64_t>(searched)) +
             " searched and abandoned (" + count_text(static_cast<uint64_t>(no_secondary)) +
             " without a secondary, " + count_text(static_cast<uint64_t>(no_tertiary)) +
             " without a tertiary) " + draws_tag(draws));
}

}  // namespace

void tell_free_mission(const ExplainedRun& run, StoryLines& story) {
  const std::vector<FreePass> passes = passes_of(run_events(run));
  const std::vector<PassItem> items = items_of(passes);
  const SiteTable& sites = run_sites(run);
  tell_items(
      items.size(),
      [&](size_t i) {
        const PassItem& item = items[i];
        const FreePass& pass = passes[item.first];
        // A pass that ended before its primary was drawn has nothing to tell.
        if (pass.primary == nullptr) return;
        if (!pass.placed()) {
          tell_unplaced_passes(passes, item.first, item.last, sites, story);
        } else {
          tell_searched_pass(pass, sites, story);
        }
      },
      [&](size_t from, size_t to) {
        // The callback counts in items, so the span is turned back into passes, from the first
        // pass of one item to the last pass of the other.
        tell_pass_summary(passes, items[from].first, items[to].last, story);
      });
}

}  // namespace kit

}  // namespace mg
