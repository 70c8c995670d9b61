#include "missionkit/survey/survey.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>

#include "missionkit/kit/kit_files.h"

namespace mg {

namespace kit {

namespace {

constexpr const char* kUsage =
    "usage: missionkit survey DIR WORLD --mode M [--campaign NAME] [--seeds A-B] [--jobs N] "
    "[--json] [--svg FILE]";
constexpr unsigned kMaxJobs = 1024;
constexpr int kExitInterrupted = 130;

struct Options {
  std::string dir;
  SurveyRequest request;
  bool json = false;
  std::string svg;
};

// A whole decimal number from low to high, or nothing.
std::optional<long> whole_number(const std::string& text, long low, long high) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  if (text[0] == '-') value = -value;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// "A-B" or "A", seeds 0 to 65535.
bool parse_seeds(const std::string& text, SurveyRequest& request) {
  const size_t dash = text.find('-');
  const std::optional<long> first = whole_number(text.substr(0, dash), 0, 65535);
  const std::optional<long> last =
      dash == std::string::npos ? first : whole_number(text.substr(dash + 1), 0, 65535);
  if (!first || !last || *last < *first) return false;
  request.first_seed = static_cast<uint16_t>(*first);
  request.last_seed = static_cast<uint16_t>(*last);
  return true;
}

// What is wrong with the command line, or empty.
std::string parse_options(const std::vector<std::string>& args, Options& options) {
  std::vector<std::string> positional;
  bool has_mode = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--json") {
      options.json = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) {
      positional.push_back(arg);
      continue;
    }
    if (arg != "--mode" && arg != "--campaign" && arg != "--seeds" && arg != "--jobs" &&
        arg != "--svg") {
      return "unknown option " + arg;
    }
    if (i + 1 >= args.size()) return arg + " needs a value";
    const std::string& value = args[++i];
    if (arg == "--mode") {
      const std::optional<long> mode = whole_number(value, -32768, 32767);
      if (!mode) return "--mode takes a whole number from -32768 to 32767, not \"" + value + "\"";
      options.request.mode = static_cast<int16_t>(*mode);
      has_mode = true;
    } else if (arg == "--campaign") {
      if (value.empty()) return "--campaign needs a name";
      options.request.campaign = value;
    } else if (arg == "--seeds") {
      if (!parse_seeds(value, options.request)) {
        return "--seeds takes A-B with 0 <= A <= B <= 65535, not \"" + value + "\"";
      }
    } else if (arg == "--jobs") {
      const std::optional<long> jobs = whole_number(value, 1, kMaxJobs);
      if (!jobs) return "--jobs takes a number of threads from 1 to 1024, not \"" + value + "\"";
      options.request.jobs = static_cast<unsigned>(*jobs);
    } else {
      options.svg = value;
    }
  }
  if (positional.size() != 2) return "needs DIR and WORLD";
  options.dir = positional[0];
  options.request.world = positional[1];
  if (!has_mode) return "needs --mode M";
  if (!is_directory(options.dir)) return options.dir + " is not a directory";
  if (options.request.world.empty() || options.request.world.find('/') != std::string::npos) {
    return "the world name must be a file name without a slash";
  }
  if (is_campaign_mode(options.request.mode) && !options.request.campaign) {
    return "mode " + std::to_string(options.request.mode) +
           " runs on a campaign: give its name with --campaign NAME";
  }
  return {};
}

// Set by SIGINT while a survey runs; the workers look at it between seeds.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_interrupt(int /*signal*/) {
  interrupted.store(true, std::memory_order_relaxed);
}

// SIGINT stops the survey for as long as the object lives.
class InterruptStops {
 public:
  InterruptStops() {
    interrupted.store(false);
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
  }
  ~InterruptStops() { sigaction(SIGINT, &previous_, nullptr); }
  InterruptStops(const InterruptStops&) = delete;
  InterruptStops& operator=(const InterruptStops&) = delete;

 private:
  struct sigaction previous_ {};
};

// A bar on standard error, redrawn in place, and wiped at the end.
void draw_progress(uint32_t done, uint32_t asked) {
  constexpr int kWidth = 40;
  const int filled = asked == 0 ? kWidth : static_cast<int>(uint64_t{done} * kWidth / asked);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(kWidth, '.');
  std::fprintf(stderr, "\r[%s] %3u%%  %u of %u seeds", bar.c_str(),
               asked == 0 ? 100u : static_cast<unsigned>(uint64_t{done} * 100 / asked), done,
               asked);
  if (done == asked) std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

}  // namespace

int run_survey_command(const std::vector<std::string>& args) {
  Options options;
  if (const std::string problem = parse_options(args, options); !problem.empty()) {
    std::fprintf(stderr, "missionkit: survey: %s (%s)\n", problem.c_str(), kUsage);
    return 2;
  }
  const SurveyRequest& request = options.request;
  const SurveyFiles files =
      load_survey_files(options.dir, request.world, request.campaign.value_or(""));
  SurveyControl control;
  control.stop = &interrupted;
  if (isatty(STDERR_FILENO)) control.progress = draw_progress;
  std::optional<SurveyResult> result;
  {
    const InterruptStops stops;
    result = run_survey(files, request, control);
  }
  if (result->stopped) std::fputs("\n", stderr);
  const SurveyWorld world = load_survey_world(files, request);
  const SurveyReport report{options.dir, *result, world, never_chosen_reasons(world, request.mode)};
  const std::string out = options.json ? to_json(survey_json(report)) : survey_text(report);
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (!options.svg.empty()) {
    if (!world.loads) {
      std::fprintf(stderr, "missionkit: survey: no picture: the world does not load\n");
    } else if (!replace_whole_file(options.svg, survey_svg(report))) {
      std::fprintf(stderr, "missionkit: survey: %s: cannot write the picture\n",
                   options.svg.c_str());
      return 1;
    } else if (!options.json) {
      std::printf("picture: %s\n", options.svg.c_str());
    }
  }
  if (result->stopped) return kExitInterrupted;
  // A world the generator refuses in this mode: every seed failed.
  return result->seeds_run > 0 && result->errors == result->seeds_run ? 1 : 0;
}

}  // namespace kit

}  // namespace mg
