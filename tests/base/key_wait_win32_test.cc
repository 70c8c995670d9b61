// The Windows key wait on a console the test stands in (Wine gives a program
// without a display no console): a key ends it, and Ctrl+C, Ctrl+Break and
// the window's closing end it as SIGINT, SIGBREAK and SIGTERM would, with
// the console's mode put back before the run ends.
#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

#include "base/console_input_win32.h"

namespace mg {
namespace {

constexpr DWORD kStartMode =
    ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_MOUSE_INPUT;

// A console whose first read brings the given event (from the system's own
// thread, as a control handler is called) or else a key press.
class FakeConsole : public ConsoleInput {
 public:
  explicit FakeConsole(std::optional<DWORD> event = {}, bool is_console = true)
      : event_(event), is_console_(is_console) {}

  bool mode(DWORD& mode) override {
    mode = mode_;
    return is_console_;
  }
  void set_mode(DWORD mode) override {
    mode_ = mode;
    modes_.push_back(mode);
  }
  void flush() override {}
  bool read(INPUT_RECORD& record) override {
    mode_while_waiting_ = mode_;
    if (event_ && handler_ != nullptr) {
      std::thread([this] { handled_ = handler_(*event_); }).join();
      event_.reset();
    } else if (queued_.empty()) {
      INPUT_RECORD key{};
      key.EventType = KEY_EVENT;
      key.Event.KeyEvent.bKeyDown = TRUE;
      queued_.push_back(key);
    }
    record = queued_.front();
    queued_.pop_front();
    return true;
  }
  void write(const INPUT_RECORD& record) override {
    mode_when_woken_ = mode_;
    queued_.push_back(record);
  }
  void handle_events(PHANDLER_ROUTINE handler, bool on) override {
    handler_ = on ? handler : nullptr;
    handler_calls_.push_back(on);
  }

  std::optional<DWORD> event_;  // CTRL_C_EVENT is 0
  bool is_console_;
  DWORD mode_ = kStartMode;
  DWORD mode_while_waiting_ = 0;
  DWORD mode_when_woken_ = 0;
  BOOL handled_ = FALSE;
  std::vector<DWORD> modes_;
  std::vector<bool> handler_calls_;
  std::deque<INPUT_RECORD> queued_;
  PHANDLER_ROUTINE handler_ = nullptr;
};

TEST(KeyWaitOnTheConsole, AKeyEndsItInRawModeAndTheModeIsPutBack) {
  FakeConsole console;
  EXPECT_EQ(wait_for_key_on(console, "missiongen"), 0);
  EXPECT_EQ(console.mode_while_waiting_, ENABLE_PROCESSED_INPUT | ENABLE_MOUSE_INPUT);
  EXPECT_EQ(console.mode_, kStartMode);
  EXPECT_EQ(console.handler_calls_, (std::vector<bool>{true, false}));
}

TEST(KeyWaitOnTheConsole, EndsOnTheConsolesEventsWithTheModePutBackFirst) {
  const struct {
    DWORD event;
    int signal;
  } cases[] = {{CTRL_C_EVENT, SIGINT}, {CTRL_BREAK_EVENT, SIGBREAK}, {CTRL_CLOSE_EVENT, SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    FakeConsole console(c.event);
    EXPECT_EQ(wait_for_key_on(console, "missiongen"), c.signal);
    EXPECT_TRUE(console.handled_);
    // The handler put the mode back before it woke the read: a closing
    // window ends the process as soon as the handler returns.
    EXPECT_EQ(console.mode_when_woken_, kStartMode);
    EXPECT_EQ(console.mode_, kStartMode);
    EXPECT_EQ(console.handler_calls_, (std::vector<bool>{true, false}));
  }
}

TEST(KeyWaitOnTheConsole, NoConsoleNoWait) {
  FakeConsole console({}, false);
  EXPECT_EQ(wait_for_key_on(console, "missiongen"), 0);
  EXPECT_TRUE(console.modes_.empty());
  EXPECT_TRUE(console.handler_calls_.empty());
}

}  // namespace
}  // namespace mg
