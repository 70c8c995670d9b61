// The key wait on the Windows console.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "base/console.h"
#include "base/console_input_win32.h"

namespace mg {

namespace {

// What the console said while the wait was on, and the mode to put back: a
// control handler runs on a thread of its own, and a closing window ends the
// process once the handler returns, so the handler restores the mode itself.
std::atomic<int> ending_signal{0};
ConsoleInput* waiting_input = nullptr;
DWORD saved_mode = 0;

BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      ending_signal = SIGINT;
      break;
    case CTRL_BREAK_EVENT:
      ending_signal = SIGBREAK;
      break;
    default:
      ending_signal = SIGTERM;
      break;
  }
  waiting_input->set_mode(saved_mode);
  // Wakes the read, which then finds the signal.
  INPUT_RECORD wake{};
  wake.EventType = FOCUS_EVENT;
  waiting_input->write(wake);
  return TRUE;
}

// A key pressed, or an event of the console that ends the wait.
int read_key_or_event(ConsoleInput& input) {
  for (;;) {
    INPUT_RECORD record{};
    if (!input.read(record)) return ending_signal;
    if (ending_signal != 0) return ending_signal;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return 0;
  }
}

class StandardConsoleInput : public ConsoleInput {
 public:
  bool mode(DWORD& mode) override {
    return input_ != INVALID_HANDLE_VALUE && GetConsoleMode(input_, &mode);
  }
  void set_mode(DWORD mode) override { SetConsoleMode(input_, mode); }
  void flush() override { FlushConsoleInputBuffer(input_); }
  bool read(INPUT_RECORD& record) override {
    DWORD got = 0;
    return ReadConsoleInputW(input_, &record, 1, &got) && got == 1;
  }
  void write(const INPUT_RECORD& record) override {
    DWORD written = 0;
    WriteConsoleInputW(input_, &record, 1, &written);
  }
  void handle_events(PHANDLER_ROUTINE handler, bool on) override {
    SetConsoleCtrlHandler(handler, on ? TRUE : FALSE);
  }

 private:
  HANDLE input_ = GetStdHandle(STD_INPUT_HANDLE);
};

}  // namespace

ConsoleInput& standard_console_input() {
  static StandardConsoleInput input;
  return input;
}

int wait_for_key_on(ConsoleInput& input, std::string_view program) {
  DWORD mode = 0;
  if (!input.mode(mode)) return 0;
  console_error(program, "press any key to end");
  waiting_input = &input;
  saved_mode = mode;
  ending_signal = 0;
  input.handle_events(on_console_event, true);
  // Ctrl+C stays a signal (processed input); keys come one by one, unechoed.
  input.set_mode((mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) |
                 ENABLE_PROCESSED_INPUT);
  input.flush();
  const int signal = read_key_or_event(input);
  input.set_mode(mode);
  input.handle_events(on_console_event, false);
  return signal;
}

int wait_for_key(std::string_view program) {
  return wait_for_key_on(standard_console_input(), program);
}

}  // namespace mg
