#include "support/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace {

RunResult run_with_input(const char* binary, bool with_errors, const std::string& directory,
                         const std::vector<std::string>& args, int input) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    if (with_errors) dup2(out[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    dup2(input, STDIN_FILENO);
    if (chdir(directory.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(binary, argv.data());
    _exit(127);
  }
  close(out[1]);
  RunResult result;
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
    result.console.append(buffer, got);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

// Both ends of a pseudo-terminal whose input holds one key press.
struct TerminalWithKey {
  int controller = -1;
  int terminal = -1;

  TerminalWithKey() {
    controller = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    terminal = open(ptsname(controller), O_RDWR | O_NOCTTY);
    if (terminal < 0) throw std::runtime_error("cannot open the pseudo-terminal");
    fcntl(controller, F_SETFD, FD_CLOEXEC);
    termios raw{};
    tcgetattr(terminal, &raw);
    cfmakeraw(&raw);
    tcsetattr(terminal, TCSANOW, &raw);
    if (write(controller, "k", 1) != 1) throw std::runtime_error("cannot type the key");
    // The key travels to the terminal's input asynchronously; wait until it is there.
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, -1) != 1) throw std::runtime_error("the key never arrived");
  }
  ~TerminalWithKey() {
    close(terminal);
    close(controller);
  }
  bool key_waiting() const {
    int pending = 0;
    ioctl(terminal, FIONREAD, &pending);
    return pending > 0;
  }
};

}  // namespace

RunResult run_missiongen(const std::string& directory, const std::vector<std::string>& args) {
  const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  RunResult result = run_with_input(MISSIONGEN_BINARY, false, directory, args, null_input);
  close(null_input);
  return result;
}

RunResult run_missiongen_with_key(const std::string& directory,
                                  const std::vector<std::string>& args) {
  TerminalWithKey terminal;
  RunResult result = run_with_input(MISSIONGEN_BINARY, false, directory, args, terminal.terminal);
  result.key_consumed = !terminal.key_waiting();
  return result;
}

RunResult run_missionkit(const std::string& directory, const std::vector<std::string>& args) {
  const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  RunResult result = run_with_input(MISSIONKIT_BINARY, true, directory, args, null_input);
  close(null_input);
  return result;
}
