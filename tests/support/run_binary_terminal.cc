// The pseudo-terminal of the runs that wait for a key (POSIX).
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "support/run_binary.h"

namespace mg {

PseudoTerminal::PseudoTerminal() {
  // O_NOCTTY here and below keeps the terminal from becoming the test process's controlling
  // terminal.
  controller_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (controller_ < 0 || grantpt(controller_) != 0 || unlockpt(controller_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  terminal_ = open(ptsname(controller_), O_RDWR | O_NOCTTY);
  if (terminal_ < 0) throw std::runtime_error("cannot open the pseudo-terminal");
  // A started program does not inherit the end that types keys.
  fcntl(controller_, F_SETFD, FD_CLOEXEC);
}

PseudoTerminal::~PseudoTerminal() {
  close(terminal_);
  close(controller_);
}

void PseudoTerminal::make_raw() const {
  termios raw{};
  tcgetattr(terminal_, &raw);
  // Raw mode makes a single byte readable without a line end. In line mode the poll in type_key
  // would wait without limit for a lone key.
  cfmakeraw(&raw);
  tcsetattr(terminal_, TCSANOW, &raw);
}

void PseudoTerminal::type_key() const {
  if (write(controller_, "k", 1) != 1) throw std::runtime_error("cannot type the key");
  // The key travels to the terminal's input asynchronously; wait until it is there.
  pollfd ready{terminal_, POLLIN, 0};
  if (poll(&ready, 1, -1) != 1) throw std::runtime_error("the key never arrived");
}

bool PseudoTerminal::key_waiting() const {
  int pending = 0;
  ioctl(terminal_, FIONREAD, &pending);
  return pending > 0;
}

bool PseudoTerminal::echoes_lines() const {
  termios mode{};
  tcgetattr(terminal_, &mode);
  // Both flags must be set; a terminal with only one of them counts as changed.
  return (mode.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
}

std::string PseudoTerminal::written() const {
  std::string text;
  pollfd ready{controller_, POLLIN, 0};
  char buffer[256];
  // A zero wait takes what is already there and does not block. Reading consumes it, so a later
  // call returns only newer text.
  while (poll(&ready, 1, 0) == 1) {
    const ssize_t got = read(controller_, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

RunResult run_missiongen_with_key(const std::string& directory,
                                  const std::vector<std::string>& args, RunOptions options) {
  PseudoTerminal terminal;
  terminal.make_raw();
  terminal.type_key();
  options.input = terminal.terminal();
  RunResult result = run_program_watched(directory, args, options);
  // The test still holds the terminal open, so a key the run did not read is still pending here.
  result.key_consumed = !terminal.key_waiting();
  return result;
}

}  // namespace mg
