// The key wait on the Windows console.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "base/console.h"

namespace mg {

namespace {

// What the console said while the wait was on, and the mode to put back: a
// control handler runs on a thread of its own, and a closing window ends the
// process once the handler returns, so the handler restores the mode itself.
std::atomic<int> ending_signal{0};
HANDLE waiting_input = INVALID_HANDLE_VALUE;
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
  SetConsoleMode(waiting_input, saved_mode);
  // Wakes the read, which then finds the signal.
  INPUT_RECORD wake{};
  wake.EventType = FOCUS_EVENT;
  DWORD written = 0;
  WriteConsoleInputW(waiting_input, &wake, 1, &written);
  return TRUE;
}

// A key pressed, or an event of the console that ends the wait.
int read_key_or_event(HANDLE input) {
  for (;;) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) return ending_signal;
    if (ending_signal != 0) return ending_signal;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return 0;
  }
}

}  // namespace

int wait_for_key(std::string_view program) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return 0;
  console_error(program, "press any key to end");
  waiting_input = input;
  saved_mode = mode;
  ending_signal = 0;
  SetConsoleCtrlHandler(on_console_event, TRUE);
  // Ctrl+C stays a signal (processed input); keys come one by one, unechoed.
  SetConsoleMode(input, (mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) |
                            ENABLE_PROCESSED_INPUT);
  FlushConsoleInputBuffer(input);
  const int signal = read_key_or_event(input);
  SetConsoleMode(input, mode);
  SetConsoleCtrlHandler(on_console_event, FALSE);
  return signal;
}

}  // namespace mg
