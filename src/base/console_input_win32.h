// The Windows console's input as the key wait uses it, behind an interface,
// so that a test can stand in a console of its own: without a display Wine
// gives a program none.
#pragma once

#include <windows.h>

#include <string_view>

namespace mg {

class ConsoleInput {
 public:
  virtual ~ConsoleInput() = default;
  // The input's mode; false when standard input is no console.
  virtual bool mode(DWORD& mode) = 0;
  virtual void set_mode(DWORD mode) = 0;
  virtual void flush() = 0;
  // Waits for the next record; false when the read failed.
  virtual bool read(INPUT_RECORD& record) = 0;
  virtual void write(const INPUT_RECORD& record) = 0;
  // Has the handler called on Ctrl+C, Ctrl+Break and the window's closing
  // (on), or no longer (off).
  virtual void handle_events(PHANDLER_ROUTINE handler, bool on) = 0;
};

// Standard input's console.
ConsoleInput& standard_console_input();

// The key wait of console.h's wait_for_key, on that input.
int wait_for_key_on(ConsoleInput& input, std::string_view program);

}  // namespace mg
