// The parts of explain's story for people: one teller per selection path,
// each writing its lines after the invocation and the loaded world.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "missionkit/explain/explain.h"

namespace mg {

namespace kit {

class StoryLines {
 public:
  void line(const std::string& text) { text_ += text + "\n"; }
  // A line under the one before it.
  void detail(const std::string& text) { text_ += "  " + text + "\n"; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// "[3 draws]", the draws of a step, at the end of its line.
std::string draws_tag(uint64_t draws);

// The events of the run in order, with their draws.
const std::vector<Event>& run_events(const ExplainedRun& run);

// The sites as the run left them: their names and cells.
const SiteTable& run_sites(const ExplainedRun& run);

// Shows items first to last: all of them when there are few, otherwise the
// first few and the last one each as detail(i) tells it, and those between
// on one line as summary(from, to) tells them.
void tell_items(size_t count, const std::function<void(size_t)>& detail,
                const std::function<void(size_t, size_t)>& summary);

void tell_free_mission(const ExplainedRun& run, StoryLines& story);
void tell_campaign_creation(const ExplainedRun& run, StoryLines& story);
void tell_campaign_run(const ExplainedRun& run, StoryLines& story);
void tell_historical_mission(const ExplainedRun& run, StoryLines& story);

}  // namespace kit

}  // namespace mg
