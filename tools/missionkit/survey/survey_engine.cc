#include "missionkit/survey/survey_engine.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "campaign/campaign_file.h"
#include "campaign/losses_file.h"
#include "missionkit/survey/seed_files.h"
#include "model/run_observer.h"
#include "output/mission_file.h"
#include "output/mission_layout.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

// Seeds a worker takes at a time: few enough that the threads end together,
// and fewer still when there are few seeds for each thread.
constexpr uint32_t kMaxChunk = 16;
// A free survey of more seeds runs these first over a world without nearby
// landings, its searches counted, and then walks the ranges that the rest
// of its seeds repay.
constexpr uint32_t kSampledSeeds = 256;
constexpr auto kProgressPeriod = std::chrono::milliseconds(100);

MemoryFiles::Contents files_read(const SurveyFiles& files, const SurveyRequest& request) {
  MemoryFiles::Contents read;
  // Each run starts from the files the mode reads only: what a run only
  // writes it makes itself.
  for (const std::string& name :
       files_read_by_mode(request.world, request.mode, request.campaign.value_or(""))) {
    const auto found = files.files.find(name);
    // A missing file is passed over, and the runs then find it missing too.
    if (found != files.files.end()) read.insert(*found);
  }
  return read;
}

// The world as every seed's run loads it, loaded once over a store of the
// starting files, on the survey's threads; null when the runs end before
// loading, and then each loads.
std::shared_ptr<const SharedWorld> load_world_of(const SurveyFiles& files,
                                                 const SurveyRequest& request,
                                                 std::bitset<kMaxRanges> walked = {}) {
  MemoryFiles store = memory_store(files, files_read(files, request));
  return load_world_once(request.arguments(request.first_seed), store, walked, request.jobs);
}

// A run over a loaded world reads none of the world's files, so they are
// left out of its start.
MemoryFiles::Contents without_world_files(MemoryFiles::Contents start, const std::string& world) {
  for (const std::string& name : world_file_names(world)) start.erase(name);
  return start;
}

// What a run tells the survey besides its outcome.
class SeedObserver final : public RunObserver {
 public:
  // The searches are added up by range when asked.
  SeedObserver(bool new_campaign, std::array<RangeSearches, kMaxRanges>* searches)
      : new_campaign_(new_campaign), searches_(searches) {}

  void free_pass_started(int /*pass*/) override { ++passes; }
  void nearby_search_ended(const NearbySearch& search) override {
    if (searches_ != nullptr) (*searches_)[static_cast<size_t>(search.range)].add(search);
  }
  void campaign_build(const CampaignBuildEvent& build) override {
    if (build.accepted) build_range = build.range;
  }
  void run_ended(const RunState& state) override {
    draws = state.rng.draws();
    map_points = state.theatre.map_point_count;
    range_count = state.ranges.count;
    if (!new_campaign_) return;
    const CampaignState& campaign = state.campaign;
    objective = campaign.objective;
    for (int c = 0; c < kListCount; ++c) {
      for (int i = 0; i < campaign.list_counts[c] && i < kListCapacity; ++i) {
        const int16_t site = campaign.lists[c][i].site_index;
        if (site >= 0 && site < kMaxSites) listed.set(static_cast<size_t>(site));
      }
    }
  }

  uint32_t passes = 0;
  uint64_t draws = 0;
  int16_t map_points = 0;
  int16_t range_count = 0;
  int16_t build_range = -1;
  ListEntry objective{};
  std::bitset<kMaxSites> listed;

 private:
  bool new_campaign_;
  std::array<RangeSearches, kMaxRanges>* searches_;
};

// The targets of the mission file the run wrote.
void read_mission(const std::string& bytes, const SeedObserver& observer, SeedOutcome& outcome) {
  const std::optional<MissionFile> written = decode_mission(bytes);
  if (!written) return;
  const MissionFile& mission = *written;
  for (int k = 0; k < 3; ++k) {
    outcome.sites[k] = mission.target_slots[k].site_index;
    outcome.cells[k] = mission.sites[k].cell;
  }
  // The home bases are the last map points, one for each range. With 20 map points and 4 ranges
  // they are 16 to 19, so base 18 belongs to range 2. A base index outside them leaves the range
  // unset.
  const int range =
      mission.target_slots[0].base_index - (observer.map_points - observer.range_count);
  if (range >= 0 && range < observer.range_count) outcome.range = static_cast<int16_t>(range);
}

// One seed's value of a per-run figure.
struct Figure {
  uint64_t value;
  uint16_t seed;
};

// What one worker adds up.
struct Tally {
  uint32_t missions = 0;
  uint32_t no_missions = 0;
  uint32_t errors = 0;
  std::map<std::pair<std::string, int>, MessageTally> messages;
  std::array<SiteTally, kMaxSites> sites{};
  std::array<uint32_t, kMaxRanges> range_missions{};
  std::vector<uint32_t> cell_targets = std::vector<uint32_t>(kMapCells);
  std::vector<Figure> draws;   // of the completed runs
  std::vector<Figure> passes;  // of the free missions
  // By range, the nearby searches of the seeds sampled.
  std::array<RangeSearches, kMaxRanges> searches{};

  void add(const SeedOutcome& outcome, int16_t mode);
  void add_error(const MessageTally& error);
};

bool is_site(int16_t site) {
  return site >= 0 && site < kMaxSites;
}

void Tally::add_error(const MessageTally& error) {
  MessageTally& tally = messages[{error.message, error.exit_code}];
  if (tally.count == 0 || error.first_seed < tally.first_seed) {
    tally.message = error.message;
    tally.exit_code = error.exit_code;
    tally.key_wait = error.key_wait;
    tally.first_seed = error.first_seed;
    tally.refused_primary = error.refused_primary;
  }
  tally.count += error.count;
}

void Tally::add(const SeedOutcome& outcome, int16_t mode) {
  if (outcome.result == SeedResult::kError) {
    ++errors;
    add_error({outcome.run.console, outcome.run.exit_code, outcome.run.key_wait, 1, outcome.seed,
               outcome.run.refused_primary});
    return;
  }
  draws.push_back({outcome.draws, outcome.seed});
  if (mode == kModeFree && outcome.result == SeedResult::kMission) {
    passes.push_back({outcome.passes, outcome.seed});
  }
  if (outcome.result == SeedResult::kNoMission) {
    ++no_missions;
    return;
  }
  ++missions;
  if (outcome.range >= 0 && outcome.range < kMaxRanges) ++range_missions[outcome.range];
  if (mode == kModeNewCampaign) {
    if (is_site(outcome.sites[0])) ++sites[outcome.sites[0]].as_objective;
    ++cell_targets[outcome.cells[0]];
    for (int s = 0; s < kMaxSites; ++s) {
      if (outcome.listed.test(static_cast<size_t>(s))) ++sites[s].in_lists;
    }
    return;
  }
  for (int k = 0; k < 3; ++k) {
    if (is_site(outcome.sites[k])) ++sites[outcome.sites[k]].as_target[k];
    ++cell_targets[outcome.cells[k]];
  }
}

// Runs one seed over the starting files, over the loaded world when there
// is one.
SeedOutcome run_seed(uint16_t seed, const SurveyRequest& request, const SurveyFiles& files,
                     const MemoryFiles::Contents& start, WorldRuns* runs,
                     const SurveyControl& control,
                     std::array<RangeSearches, kMaxRanges>* searches) {
  SeedFiles store(files, start);
  SeedObserver observer(request.mode == kModeNewCampaign, searches);
  SeedOutcome outcome;
  outcome.seed = seed;
  outcome.run = runs != nullptr ? runs->run(request.arguments(seed), store, &observer)
                                : run_generator(request.arguments(seed), store, &observer);
  outcome.draws = observer.draws;
  outcome.passes = observer.passes;
  if (outcome.run.exit_code != 0) {
    outcome.result = SeedResult::kError;
  } else if (request.mode == kModeNewCampaign) {
    outcome.result = SeedResult::kMission;
    outcome.sites[0] = observer.objective.site_index;
    outcome.cells[0] = cell_number(observer.objective.cell_x, observer.objective.cell_y);
    outcome.range = observer.build_range;
    outcome.listed = observer.listed;
  } else if (const std::string* mission = store.find(kMissionFileName)) {
    outcome.result = SeedResult::kMission;
    read_mission(*mission, observer, outcome);
  }
  if (control.record) control.record(outcome, store.changes());
  return outcome;
}

// Every seed's index in the request is taken by exactly one worker; the
// workers of a stage take those below its end.
struct WorkQueue {
  uint32_t asked = 0;
  uint32_t chunk = 1;
  uint32_t end = 0;
  bool sampling = false;  // the searches are added up
  // Can end beyond the number asked for, because a worker that finds no seeds left has already
  // added its chunk.
  std::atomic<uint32_t> next{0};
  // Serves the progress display only; the result counts its seeds from the tallies.
  std::atomic<uint32_t> done{0};
};

bool stopped(const SurveyControl& control) {
  // Relaxed order is enough, as the flag announces no other data.
  return control.stop != nullptr && control.stop->load(std::memory_order_relaxed);
}

// between_chunks, when given, is called after each chunk of seeds.
void work(const SurveyRequest& request, const SurveyFiles& files,
          const MemoryFiles::Contents& start, const std::shared_ptr<const SharedWorld>& world,
          const SurveyControl& control, WorkQueue& queue, Tally& tally,
          const std::function<void()>& between_chunks = {}) {
  const std::unique_ptr<WorldRuns> runs =
      world != nullptr ? std::make_unique<WorldRuns>(world) : nullptr;
  while (!stopped(control)) {
    const uint32_t begin = queue.next.fetch_add(queue.chunk, std::memory_order_relaxed);
    if (begin >= queue.end) return;
    const uint32_t end = std::min(queue.end, begin + queue.chunk);
    for (uint32_t i = begin; i < end && !stopped(control); ++i) {
      const auto seed = static_cast<uint16_t>(request.first_seed + i);
      tally.add(run_seed(seed, request, files, start, runs.get(), control,
                         queue.sampling ? &tally.searches : nullptr),
                request.mode);
      queue.done.fetch_add(1, std::memory_order_relaxed);
    }
    if (between_chunks) between_chunks();
  }
}

// A survey of one job works on the calling thread, so that it needs no
// thread of its own (a build without threads, as the browser's, surveys
// too), and tells its progress between chunks.
void work_here(const SurveyRequest& request, const SurveyFiles& files,
               const MemoryFiles::Contents& start, const std::shared_ptr<const SharedWorld>& world,
               const SurveyControl& control, WorkQueue& queue, Tally& tally) {
  auto next_progress = std::chrono::steady_clock::now() + kProgressPeriod;
  work(request, files, start, world, control, queue, tally, [&] {
    if (!control.progress || std::chrono::steady_clock::now() < next_progress) return;
    control.progress(queue.done.load(std::memory_order_relaxed), queue.asked);
    next_progress = std::chrono::steady_clock::now() + kProgressPeriod;
  });
}

// The figures are reordered.
Distribution distribution(std::vector<Figure>& figures) {
  Distribution d;
  if (figures.empty()) return d;
  // From the first figure, so a maximum of 0 names a seed that was run.
  d.max = figures[0].value;
  d.max_seed = figures[0].seed;
  for (const Figure& f : figures) {
    d.total += f.value;
    // Equal values go to the lowest seed, because the figures arrive in an order that depends on
    // the threads.
    if (f.value > d.max || (f.value == d.max && f.seed < d.max_seed)) {
      d.max = f.value;
      d.max_seed = f.seed;
    }
  }
  const size_t n = figures.size();
  d.runs = static_cast<uint32_t>(n);
  // nth_element places only the asked rank correctly and shuffles the rest. It works from any
  // starting order, so the ranks can be taken one after the other without a full sort.
  const auto value_at_rank = [&figures](size_t rank) {  // 1-based
    const auto nth = figures.begin() + static_cast<std::ptrdiff_t>(rank - 1);
    std::nth_element(figures.begin(), nth, figures.end(),
                     [](const Figure& a, const Figure& b) { return a.value < b.value; });
    return nth->value;
  };
  // The lower middle for an even count: rank 2 of 4, and rank 3 of 5.
  d.median = value_at_rank((n + 1) / 2);
  // For 150 runs, 14949 / 100 gives rank 149; for a single run, 198 / 100 gives rank 1, so the
  // rank stays within the figures.
  d.p99 = value_at_rank((n * 99 + 99) / 100);  // ceil(0.99 n)
  return d;
}

// Must run after the workers have been joined, since it reads their tallies without a lock.
SurveyResult merge(const SurveyRequest& request, uint32_t asked, std::vector<Tally>& tallies) {
  SurveyResult result;
  result.request = request;
  result.seeds_asked = asked;
  Tally all;
  for (Tally& tally : tallies) {
    all.missions += tally.missions;
    all.no_missions += tally.no_missions;
    all.errors += tally.errors;
    for (const auto& [key, error] : tally.messages) all.add_error(error);
    for (int s = 0; s < kMaxSites; ++s) {
      for (int k = 0; k < 3; ++k) all.sites[s].as_target[k] += tally.sites[s].as_target[k];
      all.sites[s].as_objective += tally.sites[s].as_objective;
      all.sites[s].in_lists += tally.sites[s].in_lists;
    }
    for (int r = 0; r < kMaxRanges; ++r) all.range_missions[r] += tally.range_missions[r];
    for (int c = 0; c < kMapCells; ++c) all.cell_targets[c] += tally.cell_targets[c];
    all.draws.insert(all.draws.end(), tally.draws.begin(), tally.draws.end());
    all.passes.insert(all.passes.end(), tally.passes.begin(), tally.passes.end());
  }
  result.missions = all.missions;
  result.no_missions = all.no_missions;
  result.errors = all.errors;
  // Each finished seed is in exactly one of the three counts.
  result.seeds_run = all.missions + all.no_missions + all.errors;
  for (auto& [key, error] : all.messages) result.messages.push_back(std::move(error));
  std::sort(result.messages.begin(), result.messages.end(),
            [](const MessageTally& a, const MessageTally& b) {
              // Most frequent first. A failed seed adds to one message only, so no two messages
              // share a first seed and the order is fully settled.
              return a.count != b.count ? a.count > b.count : a.first_seed < b.first_seed;
            });
  result.sites = all.sites;
  result.range_missions = all.range_missions;
  result.cell_targets = std::move(all.cell_targets);
  result.draws = distribution(all.draws);
  result.passes = distribution(all.passes);
  return result;
}

// The jobs' workers on threads of their own, while the calling thread tells
// the progress.
void work_on_threads(const SurveyRequest& used, const SurveyFiles& files,
                     const MemoryFiles::Contents& start,
                     const std::shared_ptr<const SharedWorld>& world, const SurveyControl& control,
                     WorkQueue& queue, std::vector<Tally>& tallies) {
  std::mutex mutex;
  std::condition_variable finished_cv;
  unsigned finished = 0;
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < used.jobs; ++j) {
    workers.emplace_back([&, j] {
      work(used, files, start, world, control, queue, tallies[j]);
      const std::lock_guard<std::mutex> lock(mutex);
      ++finished;
      finished_cv.notify_one();
    });
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (!finished_cv.wait_for(lock, kProgressPeriod, [&] { return finished == used.jobs; })) {
      if (!control.progress) continue;
      lock.unlock();
      control.progress(queue.done.load(std::memory_order_relaxed), queue.asked);
      lock.lock();
    }
  }
  for (std::thread& worker : workers) worker.join();
}

// Every run takes and frees the same large blocks (the indexes of a world).
// By default glibc hands the freed top of each thread's heap back to the
// kernel, so the next run faults it in again, and each hand-back stops every
// other thread for a TLB flush: with many threads that costs more than the
// runs. Freed memory is kept instead, up to a bound far above what the
// threads' runs hold.
void keep_freed_memory() {
#ifdef __GLIBC__
  // 256 MiB. The setting applies to the whole process and is not undone after the survey.
  constexpr int kKeptBytes = 256 << 20;
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
#endif
}

}  // namespace

std::vector<std::string> SurveyRequest::arguments(uint16_t seed) const {
  std::vector<std::string> args = {world, std::to_string(mode), std::to_string(seed)};
  if (campaign) args.push_back(*campaign);
  return args;
}

namespace {

// The workers of one stage, up to the queue's end: one job works on the
// calling thread, more on threads of their own.
void run_stage(const SurveyRequest& used, const SurveyFiles& files,
               const MemoryFiles::Contents& start, const std::shared_ptr<const SharedWorld>& world,
               const SurveyControl& control, WorkQueue& queue, std::vector<Tally>& tallies) {
  if (used.jobs == 1) {
    work_here(used, files, start, world, control, queue, tallies[0]);
  } else {
    work_on_threads(used, files, start, world, control, queue, tallies);
  }
}

// The first seeds of a free survey of many, run over the world as loaded;
// then the world with the nearby landings that the rest repay, those ranges
// walked, or the same one when none does.
std::shared_ptr<const SharedWorld> run_sample(const SurveyRequest& used, const SurveyFiles& files,
                                              const MemoryFiles::Contents& start,
                                              std::shared_ptr<const SharedWorld> world,
                                              const SurveyControl& control, WorkQueue& queue,
                                              std::vector<Tally>& tallies,
                                              std::bitset<kMaxRanges>& walked) {
  if (world == nullptr || used.mode != kModeFree || queue.asked <= kSampledSeeds) return world;
  queue.end = kSampledSeeds;
  queue.sampling = true;
  const uint32_t chunk = std::exchange(queue.chunk, 1u);
  run_stage(used, files, start, world, control, queue, tallies);
  queue.chunk = chunk;
  queue.sampling = false;
  queue.next = queue.end;
  if (stopped(control)) return world;
  std::vector<RangeSearches> sampled(kMaxRanges);
  for (const Tally& tally : tallies) {
    for (int r = 0; r < kMaxRanges; ++r) {
      sampled[r].draws += tally.searches[r].draws;
      sampled[r].searches += tally.searches[r].searches;
    }
  }
  const std::bitset<kMaxRanges> worth =
      ranges_worth_walking(*world, sampled, kSampledSeeds, queue.asked - kSampledSeeds, used.jobs);
  if (worth.none()) return world;
  std::shared_ptr<const SharedWorld> with_landings = load_world_of(files, used, worth);
  if (with_landings == nullptr) return world;
  walked = worth;
  return with_landings;
}

}  // namespace

SurveyResult run_survey(const SurveyFiles& files, const SurveyRequest& request,
                        const SurveyControl& control) {
  const auto start_time = std::chrono::steady_clock::now();
  WorkQueue queue;
  queue.asked =
      request.last_seed >= request.first_seed ? request.last_seed - request.first_seed + 1u : 0u;
  SurveyRequest used = request;
  if (used.jobs == 0) used.jobs = std::max(1u, std::thread::hardware_concurrency());
  used.jobs = std::max(1u, std::min(used.jobs, queue.asked));
  queue.chunk = std::clamp(queue.asked / (used.jobs * 8), 1u, kMaxChunk);
  MemoryFiles::Contents start = files_read(files, request);
  std::shared_ptr<const SharedWorld> world =
      queue.asked == 0 ? nullptr : load_world_of(files, used);
  if (world != nullptr) start = without_world_files(std::move(start), request.world);
  keep_freed_memory();

  std::vector<Tally> tallies(used.jobs);
  std::bitset<kMaxRanges> walked;
  world = run_sample(used, files, start, std::move(world), control, queue, tallies, walked);
  queue.end = queue.asked;
  run_stage(used, files, start, world, control, queue, tallies);

  SurveyResult result = merge(used, queue.asked, tallies);
  result.walked = walked;
  result.stopped = result.seeds_run < queue.asked;
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_time).count();
  if (control.progress) control.progress(result.seeds_run, queue.asked);
  return result;
}

}  // namespace kit

}  // namespace mg
