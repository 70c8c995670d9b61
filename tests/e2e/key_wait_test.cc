// The key wait on a terminal: a signal that ends it leaves the terminal as
// the run found it, and the run then ends by that signal; what the run says
// there on standard error begins its own lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/run_binary.h"
#include "support/world_files.h"

namespace mg {

namespace {

class KeyWaitEndedBy : public testing::TestWithParam<int> {};

TEST_P(KeyWaitEndedBy, SignalRestoresTheTerminal) {
  const int signal_number = GetParam();
  TempDir dir;  // no world map: the run ends with a message and a key wait
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.echoes_lines());
  RunOptions options;
  options.input = terminal.terminal();
  options.timeout_seconds = 10;
  bool waited = false;
  options.while_running = [&](pid_t pid) {
    // The terminal leaves line mode once the run waits for its key.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (terminal.echoes_lines() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    waited = !terminal.echoes_lines();
    kill(pid, signal_number);
  };
  const WatchedRunResult result = run_program_watched(dir.path(), {"w", "-1", "1"}, options);
  EXPECT_TRUE(waited) << "the run never put the terminal in its key mode";
  EXPECT_EQ(result.console, "Bad World Map Specified --> w");
  EXPECT_EQ(result.signal, signal_number);
  EXPECT_TRUE(terminal.echoes_lines());
}

INSTANTIATE_TEST_SUITE_P(Signals, KeyWaitEndedBy,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
                                         SIGALRM),
                         [](const testing::TestParamInfo<int>& tested) {
                           return std::string(sigabbrev_np(tested.param));
                         });

// The console message has no line end. On a terminal the cause and the
// prompt each begin a line of their own; standard error elsewhere gets the
// same lines without the line end before them; standard output keeps its bytes.
TEST(KeyWaitOnTerminal, CauseAndPromptBeginTheirOwnLines) {
  const std::string lines =
      "missiongen: w.wld: No such file or directory\nmissiongen: press any key to end\n";
  for (const bool errors_on_terminal : {true, false}) {
    TempDir dir;
    PseudoTerminal terminal;
    terminal.make_raw();
    terminal.type_key();
    RunOptions options;
    options.input = terminal.terminal();
    options.error_output = errors_on_terminal ? terminal.terminal() : -1;
    options.capture_errors = !errors_on_terminal;
    options.timeout_seconds = 10;
    const WatchedRunResult result = run_program_watched(dir.path(), {"w", "-1", "1"}, options);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.console, "Bad World Map Specified --> w");
    EXPECT_FALSE(terminal.key_waiting());
    EXPECT_EQ(terminal.written(), errors_on_terminal ? "\n" + lines : "");
    EXPECT_EQ(result.errors, errors_on_terminal ? "" : lines);
  }
}

}  // namespace

}  // namespace mg
