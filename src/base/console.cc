#include "base/console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace mg {

#ifndef _WIN32
namespace {

constexpr int kSignalCheckMilliseconds = 50;

// A run started in the background of an interactive shell would be stopped
// by its first change of the terminal. A terminal that is not the run's
// controlling terminal has no foreground to be outside of.
bool in_terminal_foreground() {
  if (!isatty(STDIN_FILENO)) return false;
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground < 0 || foreground == getpgrp();
}

// The signals that end a wait: every one whose default is to end the
// process, except those raised by a fault of the program itself and SIGPIPE
// and SIGXFSZ, which the program ignores. They are blocked while the terminal
// is raw, so that they are taken here and the terminal restored before the
// run ends.
sigset_t ending_signals() {
  static constexpr int kEnding[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                                    SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                    SIGIO,   SIGPWR,  SIGSTKFLT};
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEnding) sigaddset(&set, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
  return set;
}

// A key, or one of the signals; whichever comes first.
int read_key_or_signal(const sigset_t& signals) {
  const timespec now{0, 0};
  for (;;) {
    const int signal = sigtimedwait(&signals, nullptr, &now);
    if (signal > 0) return signal;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, kSignalCheckMilliseconds);
    if (ready < 0 && errno != EINTR) return 0;
    if (ready > 0) {
      char key = 0;
      // The key's value is not used; a failed read ends the wait as well.
      [[maybe_unused]] const ssize_t got = read(STDIN_FILENO, &key, 1);
      return 0;
    }
  }
}

}  // namespace
#endif

void console_open() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

void console_write(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void console_error(std::string_view program, std::string_view line) {
  const std::string text = std::string(program) + ": " + std::string(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void console_end_line(std::string_view console) {
#ifdef _WIN32
  const bool terminal = _isatty(_fileno(stderr)) != 0;
#else
  const bool terminal = isatty(STDERR_FILENO) != 0;
#endif
  if (console.empty() || console.back() == '\n' || !terminal) return;
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

LockWaiting console_lock_waiting(std::string_view program) {
  LockWaiting waiting;
  waiting.notice = [name = std::string(program)] {
    console_error(name, "waiting for another run to let go of the directory");
  };
  if (const char* bound = std::getenv("MISSIONGEN_LOCK_WAIT"); bound != nullptr) {
    waiting.bound_seconds = std::atoi(bound);
  }
  return waiting;
}

#ifndef _WIN32
int wait_for_key(std::string_view program) {
  if (!in_terminal_foreground()) return 0;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return 0;
  console_error(program, "press any key to end");
  const sigset_t signals = ending_signals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &signals, &previous);
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  int signal = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) signal = read_key_or_signal(signals);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return signal;
}
#endif

}  // namespace mg
