/*
 * Turns parsed arguments into a survey request, runs it and prints the result as text or JSON,
 * with a picture on request. Options, directory, picture path and survey files are dealt with in
 * that order, and a failure in one of them ends the command before a seed runs. While the seeds
 * run, an interrupt only sets a flag that the engine polls, so the seeds finished by then are
 * still reported. The exit code is settled last, from how the seeds ended.
 */
#include "missionkit/survey/survey.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>

#include "missionkit/kit/command_line.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/version.h"

namespace mg {

namespace kit {

namespace {

constexpr unsigned kMaxJobs = 1024;
constexpr int kExitInterrupted = 130;

struct Options {
  std::string dir;
  SurveyRequest request;
  bool json = false;
  std::string svg;
};

// The two operands and the --mode value are read unchecked, so the caller must have made sure they
// are present. Options not given leave the request's defaults in place.
Result<Options> read_options(const Arguments& arguments) {
  Options options;
  options.dir = arguments.operands[0];
  SurveyRequest& request = options.request;
  request.world = arguments.operands[1];
  MG_ASSIGN_OR_RETURN(const long mode,
                      number_argument("survey", "--mode", *arguments.value("mode"), -32768, 32767));
  // The limits passed above are those of int16_t, so the cast loses nothing.
  request.mode = static_cast<int16_t>(mode);
  if (const std::optional<std::string> campaign = arguments.value("campaign")) {
    if (campaign->empty()) return usage_failure("survey", "--campaign needs a name");
    request.campaign = *campaign;
  }
  if (const std::optional<std::string> span = arguments.value("seeds")) {
    MG_ASSIGN_OR_RETURN(const SeedSpan seeds, seed_span_argument("survey", *span));
    request.first_seed = seeds.first;
    request.last_seed = seeds.last;
  }
  if (const std::optional<std::string> jobs = arguments.value("jobs")) {
    MG_ASSIGN_OR_RETURN(const long count, number_argument("survey", "--jobs", *jobs, 1, kMaxJobs));
    request.jobs = static_cast<unsigned>(count);
  }
  options.json = arguments.has("json");
  options.svg = arguments.value("svg").value_or("");
  MG_RETURN_IF_FAILED(world_name_argument("survey", request.world));
  // Checked here, once both mode and campaign are known, so that the order of the options does not
  // matter.
  if (is_campaign_mode(request.mode) && !request.campaign) {
    return usage_failure("survey", "mode " + std::to_string(request.mode) +
                                       " runs on a campaign: give its name with --campaign NAME");
  }
  return options;
}

// Set by SIGINT while a survey runs; the workers look at it between seeds.
std::atomic<bool> interrupted{false};
// A signal handler may touch an atomic only if it is lock-free: a lock held by the interrupted
// thread would never be released.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_interrupt(int /*signal*/) {
  // Relaxed order is enough, as the flag guards no other data.
  interrupted.store(true, std::memory_order_relaxed);
}

// SIGINT stops the survey for as long as the object lives. Windows has no
// sigaction: signal's handler stays there until it is put back.
#ifdef _WIN32
class InterruptStops {
 public:
  InterruptStops() : previous_((interrupted.store(false), std::signal(SIGINT, on_interrupt))) {}
  ~InterruptStops() { std::signal(SIGINT, previous_); }
  InterruptStops(const InterruptStops&) = delete;
  InterruptStops& operator=(const InterruptStops&) = delete;

 private:
  void (*previous_)(int);
};
#else
class InterruptStops {
 public:
  InterruptStops() {
    // Cleared before the handler goes in, so an interrupt from an earlier survey does not stop
    // this one and a new one is not lost.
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
#endif

// A bar on standard error, redrawn in place, and wiped at the end.
void draw_progress(uint32_t done, uint32_t asked) {
  constexpr int kWidth = 40;
  // Rounded down, so the bar is full only at the end: 100 of 256 seeds fill 15 of the 40 places
  // and show 39 %. With no seeds asked it counts as full, which also avoids dividing by zero.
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

Result<int> run_survey_command(const Arguments& arguments) {
  MG_ASSIGN_OR_RETURN(const Options options, read_options(arguments));
  MG_RETURN_IF_FAILED(require_directory(options.dir));
  if (!options.svg.empty()) MG_RETURN_IF_FAILED(prepare_output(options.svg, "the picture"));
  const SurveyRequest& request = options.request;
  MG_ASSIGN_OR_RETURN(const SurveyFiles files,
                      load_survey_files(options.dir, request.world, request.campaign.value_or("")));
  SurveyControl control;
  control.stop = &interrupted;
  // The bar relies on carriage returns and an escape sequence, so it is drawn only on a terminal.
  if (isatty(STDERR_FILENO)) control.progress = draw_progress;
  std::optional<SurveyResult> result;
  {
    // The block ends the handler's life with the survey, so an interrupt during the reporting
    // below acts as it did before. The result is an optional so that it can be declared outside.
    const InterruptStops stops;
    result = run_survey(files, request, control);
  }
  // A stopped survey never reaches done == asked, so its bar is not wiped; the newline keeps the
  // report off that line.
  if (result->stopped) std::fputs("\n", stderr);
  const SurveyWorld world = load_survey_world(files, request);
  // The report holds references to the result and the world, so both must outlive it.
  const SurveyReport report{options.dir, *result, world, never_chosen_reasons(world, request.mode)};
  const std::string out =
      options.json ? to_json(with_version(survey_json(report))) : survey_text(report);
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (!options.svg.empty()) {
    if (!world.loads) {
      std::fprintf(stderr, "missionkit: survey: no picture: the world does not load\n");
    } else {
      MG_RETURN_IF_FAILED(
          write_output(options.svg, survey_svg(report), "cannot write the picture"));
      // Left out with --json, so that standard output holds nothing but the JSON.
      if (!options.json) std::printf("picture: %s\n", options.svg.c_str());
    }
  }
  // Comes before the error check, so a stopped survey gives this code even if each seed it ran
  // failed.
  if (result->stopped) return kExitInterrupted;
  // A world the generator refuses in this mode: every seed failed.
  return result->seeds_run > 0 && result->errors == result->seeds_run ? 1 : 0;
}

}  // namespace kit

}  // namespace mg
