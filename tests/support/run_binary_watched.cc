/*
 * Runs a program in a child process and collects its output, exit code and signal.
 * run_program_watched picks the way: run_in directly, or, when root asks for an unprivileged run,
 * run_as_unprivileged_user, which calls run_in on copies and brings the directory's copy back.
 * run_in prepares a ChildPlan, forks, and leaves descriptors, limits and user to run_child before
 * exec. The parent drains the pipes first and reaps the child afterwards. The user to drop to is
 * searched for once and shared by later runs.
 */
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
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
  // These point into the strings above, so they are filled only when both string vectors are
  // complete. Moving a plan keeps the pointers good; a copy's would still point into the original.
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
  // The map is keyed by name, so an option replaces the inherited entry: with A=1 inherited and
  // A=2 given, the child sees only A=2.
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

// The user a child drops to.
struct UnprivilegedUser {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
};

// Does not return: a failed chdir or exec ends the child with 127. A null user means no switch,
// and a negative err means standard error is not captured.
[[noreturn]] void run_child(const std::string& directory, const ChildPlan& plan,
                            const RunOptions& options, const UnprivilegedUser* user, int out,
                            int err, int input) {
  // The descriptors dup2 makes are not closed on exec, so the standard ones reach the program
  // while the pipe ends they came from close.
  dup2(options.input >= 0 ? options.input : input, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  if (err >= 0) dup2(err, STDERR_FILENO);
  // The last dup2 wins: errors_to_console overrides error_output, which overrides the capture
  // pipe.
  if (options.error_output >= 0) dup2(options.error_output, STDERR_FILENO);
  if (options.errors_to_console) dup2(out, STDERR_FILENO);
  if (options.file_size_limit >= 0) {
    // An ignored signal stays ignored across exec, so this setting reaches the program.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                       static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (user != nullptr) {
    // The groups go first, because after setuid the process has lost the right to change them.
    if (setgroups(0, nullptr) != 0 || setgid(user->gid) != 0 || setuid(user->uid) != 0) _exit(126);
  }
  // Entered after the switch, so the user's own permissions decide. A relative options.binary is
  // looked up from this directory.
  if (chdir(directory.c_str()) != 0) _exit(127);
  // A copy of the binary just written may still be open for writing in a child that another
  // thread forked meanwhile, until that child's exec closes it; until then exec refuses the copy.
  for (int tries = 0; tries < 500; ++tries) {
    // Returns only on failure. With 500 tries and pauses of 10 ms, a busy binary is waited for
    // about five seconds.
    execve(options.binary, plan.argv.data(), plan.envp.data());
    if (errno != ETXTBSY) break;
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
  _exit(127);
}

// Reads both pipes to their end or until the deadline; false when the
// deadline came first.
bool drain(int out, int err, std::string& console, std::string& errors, int timeout_seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  // Both pipes are watched together: reading one to its end first could leave the child blocked on
  // the other once that is full.
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* sinks[2] = {&console, &errors};
  int open_count = err >= 0 ? 2 : 1;
  // poll skips negative descriptors, which is also how a finished pipe is retired below.
  if (err < 0) fds[1].fd = -1;
  while (open_count > 0) {
    int wait_ms = -1;
    if (timeout_seconds > 0) {
      // Worked out anew each round, so a program that keeps printing cannot push the deadline
      // back.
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
        // A pipe ends only when every process holding its write end has closed it, the child's own
        // children included. A read error retires it too.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  return true;
}

WatchedRunResult run_in(const std::string& directory, const std::vector<std::string>& args,
                        const RunOptions& options, const UnprivilegedUser* user) {
  const ChildPlan plan = plan_child(args, options);
  int out[2];
  int err[2] = {-1, -1};
  // The flag is set as the pipe is made; otherwise a child forked by another thread in between
  // could inherit the write end and keep drain waiting.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (options.capture_errors && pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) run_child(directory, plan, options, user, out[1], err[1], null_input);
  close(null_input);
  // The parent's own write ends must go, or the pipes would not reach their end.
  close(out[1]);
  if (err[1] >= 0) close(err[1]);

  WatchedRunResult result;
  // The child may not have reached exec yet when this is called.
  if (options.while_running) options.while_running(pid);
  if (!drain(out[0], err[0], result.console, result.errors, options.timeout_seconds)) {
    result.timed_out = true;
    // The killed child is still reaped below, so a timed-out run reports exit_code -1 and signal
    // SIGKILL.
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

namespace fs = std::filesystem;

// Where unprivileged runs of a root caller are made: open to every user, unlike a temporary
// directory that TMPDIR may put in a private place.
constexpr const char* kOpenToAll = "/tmp";

// Whether a child can drop to the user and then enter kOpenToAll.
bool can_switch_to(const UnprivilegedUser& user) {
  // Tried in a child, because a process that gives up root this way cannot take it back.
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) _exit(1);
    _exit(access(kOpenToAll, X_OK) == 0 ? 0 : 2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct UserSearch {
  std::optional<UnprivilegedUser> user;
  std::string why_not;  // when there is none
};

// Nobody first, then the other users of the user database but root, in its order.
UserSearch find_unprivileged_user() {
  std::vector<UnprivilegedUser> candidates;
  if (const passwd* nobody = getpwnam("nobody")) {
    // The fields are copied because the entry lives in storage that later lookups may overwrite.
    candidates.push_back({nobody->pw_name, nobody->pw_uid, nobody->pw_gid});
  }
  setpwent();
  while (const passwd* entry = getpwent()) {
    // Tested by uid, so a second account with root's uid is left out too; nobody already stands
    // first.
    if (entry->pw_uid != 0 && std::string(entry->pw_name) != "nobody") {
      candidates.push_back({entry->pw_name, entry->pw_uid, entry->pw_gid});
    }
  }
  endpwent();
  if (candidates.empty()) {
    return {std::nullopt, "the tests run as root and the user database holds no other user"};
  }
  for (const UnprivilegedUser& user : candidates) {
    if (can_switch_to(user)) return {user, ""};
  }
  return {std::nullopt, "the tests run as root and none of the " +
                            std::to_string(candidates.size()) +
                            " other users of the user database (" + candidates.front().name +
                            ", ...) can be switched to and then enter " + kOpenToAll};
}

const UserSearch& unprivileged_user() {
  // Initialised once even when several threads arrive together, which also keeps the walk through
  // the user database, a process-wide cursor, to a single thread here.
  static const UserSearch search = find_unprivileged_user();
  return search;
}

// A fresh directory under kOpenToAll that every user may enter, removed with everything in it.
class OpenDirectory {
 public:
  OpenDirectory() {
    std::string pattern = std::string(kOpenToAll) + "/missiongen-unprivileged-XXXXXX";
    // mkdtemp writes the real name into pattern and makes the directory for its owner only; chmod
    // then opens it to others.
    if (mkdtemp(pattern.data()) == nullptr || chmod(pattern.c_str(), 0755) != 0) {
      throw std::runtime_error("cannot make a directory under " + std::string(kOpenToAll));
    }
    path_ = pattern;
  }
  ~OpenDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Written through descriptors closed on exec, so no child started meanwhile keeps the copy open
// for writing.
void copy_executable(const fs::path& from, const fs::path& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
  // fchmod restores the mode bits that the umask may have removed at open.
  bool copied = in >= 0 && out >= 0 && fchmod(out, 0755) == 0;
  char buffer[1 << 16];
  for (ssize_t got; copied && (got = read(in, buffer, sizeof buffer)) != 0;) {
    // A short write counts as a failure and is not resumed.
    copied = got > 0 && write(out, buffer, static_cast<size_t>(got)) == got;
  }
  if (in >= 0) close(in);
  if (out >= 0 && close(out) != 0) copied = false;
  if (!copied) throw std::runtime_error("cannot copy " + from.string() + " to " + to.string());
}

// The entries of from into to, with their modes, and from's mode to to.
void copy_entries(const fs::path& from, const fs::path& to) {
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    fs::copy(entry.path(), to / entry.path().filename(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  fs::permissions(to, fs::status(from).permissions());
}

void give_to(const fs::path& path, const UnprivilegedUser& user) {
  // lchown changes a symbolic link itself, and symlink_status below keeps the walk from following
  // one out of the tree.
  if (lchown(path.c_str(), user.uid, user.gid) != 0) {
    throw std::runtime_error("cannot give " + path.string() + " to user " + user.name);
  }
  if (!fs::is_directory(fs::symlink_status(path))) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(path)) give_to(entry.path(), user);
}

WatchedRunResult run_as_unprivileged_user(const std::string& directory,
                                          const std::vector<std::string>& args,
                                          const RunOptions& options) {
  const UserSearch& search = unprivileged_user();
  if (!search.user) throw std::runtime_error("no unprivileged run: " + search.why_not);
  // Lives until the return, so the copies are removed only after the results are back, and also
  // when something throws.
  const OpenDirectory place;
  const fs::path binary = place.path() / fs::path(options.binary).filename();
  copy_executable(options.binary, binary);
  const fs::path copy = place.path() / "directory";
  fs::create_directory(copy);
  copy_entries(directory, copy);
  // Given away after copying, since what root copies belongs to root.
  give_to(copy, *search.user);

  RunOptions copy_options = options;
  copy_options.binary = binary.c_str();
  const WatchedRunResult result = run_in(copy.string(), args, copy_options, &*search.user);

  // Emptied first so that a file the run deleted does not survive, and because the copy refuses to
  // overwrite existing files. If run_in throws, the directory is left as it was.
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    fs::remove_all(entry.path());
  }
  copy_entries(copy, directory);
  return result;
}

}  // namespace

WatchedRunResult run_program_watched(const std::string& directory,
                                     const std::vector<std::string>& args,
                                     const RunOptions& options) {
  if (options.unprivileged && geteuid() == 0) {
    return run_as_unprivileged_user(directory, args, options);
  }
  return run_in(directory, args, options, nullptr);
}

void make_directory_read_only(const std::string& path) {
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    chmod(entry.path().c_str(), 0666);
  }
  chmod(path.c_str(), 0555);
}

std::string why_no_unprivileged_run() {
  // A caller other than root needs no switch, so no search is made for it.
  return geteuid() == 0 ? unprivileged_user().why_not : std::string();
}
}  // namespace mg
