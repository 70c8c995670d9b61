#include "support/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace mg {

namespace {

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
  return run_program_watched(directory, args, {});
}

RunResult run_missiongen_with_key(const std::string& directory,
                                  const std::vector<std::string>& args, RunOptions options) {
  TerminalWithKey terminal;
  options.input = terminal.terminal;
  RunResult result = run_program_watched(directory, args, options);
  result.key_consumed = !terminal.key_waiting();
  return result;
}

RunOptions unprivileged(RunOptions options) {
  options.unprivileged = true;
  return options;
}

void make_directory_read_only(const std::string& path) {
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    chmod(entry.path().c_str(), 0666);
  }
  chmod(path.c_str(), 0555);
}

RunResult run_missionkit(const std::string& directory, const std::vector<std::string>& args) {
  RunOptions options;
  options.binary = MISSIONKIT_BINARY;
  options.errors_to_console = true;
  return run_program_watched(directory, args, options);
}

}  // namespace mg
