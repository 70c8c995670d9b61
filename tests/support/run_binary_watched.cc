#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>

#include "support/run_binary.h"

extern char** environ;

namespace mg {

namespace {

// Everything the child needs is built before the fork: between fork and exec
// only async-signal-safe calls are made, since other threads may be running.
struct ChildPlan {
  std::vector<std::string> arg_strings;
  std::vector<std::string> env_strings;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

ChildPlan plan_child(const std::vector<std::string>& args, const RunOptions& options) {
  ChildPlan plan;
  plan.arg_strings.push_back(options.binary);
  plan.arg_strings.insert(plan.arg_strings.end(), args.begin(), args.end());
  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    environment[text.substr(0, text.find('='))] = text;
  }
  for (const std::string& text : options.environment) {
    environment[text.substr(0, text.find('='))] = text;
  }
  for (const auto& [name, text] : environment) plan.env_strings.push_back(text);
  for (std::string& arg : plan.arg_strings) plan.argv.push_back(arg.data());
  plan.argv.push_back(nullptr);
  for (std::string& text : plan.env_strings) plan.envp.push_back(text.data());
  plan.envp.push_back(nullptr);
  return plan;
}

[[noreturn]] void run_child(const std::string& directory, const ChildPlan& plan,
                            const RunOptions& options, int out, int err, int input) {
  dup2(options.input >= 0 ? options.input : input, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  if (err >= 0) dup2(err, STDERR_FILENO);
  if (options.errors_to_console) dup2(out, STDERR_FILENO);
  if (options.file_size_limit >= 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                       static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (options.user_id >= 0) {
    const auto id = static_cast<uid_t>(options.user_id);
    if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(126);
  }
  if (chdir(directory.c_str()) != 0) _exit(127);
  execve(options.binary, plan.argv.data(), plan.envp.data());
  _exit(127);
}

// Reads both pipes to their end or until the deadline; false when the
// deadline came first.
bool drain(int out, int err, std::string& console, std::string& errors, int timeout_seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* sinks[2] = {&console, &errors};
  int open_count = err >= 0 ? 2 : 1;
  if (err < 0) fds[1].fd = -1;
  while (open_count > 0) {
    int wait_ms = -1;
    if (timeout_seconds > 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      wait_ms = static_cast<int>(left.count());
    }
    if (poll(fds, 2, wait_ms) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      } else {
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  return true;
}

}  // namespace

WatchedRunResult run_program_watched(const std::string& directory,
                                     const std::vector<std::string>& args,
                                     const RunOptions& options) {
  const ChildPlan plan = plan_child(args, options);
  int out[2];
  int err[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (options.capture_errors && pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) run_child(directory, plan, options, out[1], err[1], null_input);
  close(null_input);
  close(out[1]);
  if (err[1] >= 0) close(err[1]);

  WatchedRunResult result;
  if (!drain(out[0], err[0], result.console, result.errors, options.timeout_seconds)) {
    result.timed_out = true;
    kill(pid, SIGKILL);
  }
  close(out[0]);
  if (err[0] >= 0) close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace mg
