/*
 * Prints a run's last message, waits for a key if asked, then lets an installed handler take
 * control before std::exit.
 */
#include "base/fatal.h"

#include <cstdlib>

#include "base/console.h"

namespace {
FatalHandler g_handler = nullptr;
}

void set_fatal_handler(FatalHandler handler) {
  g_handler = handler;
}

void fatal(std::string_view message, KeyWait key_wait, int exit_code) {
  console_write(message);
  if (key_wait == KeyWait::kYes) wait_for_key();
  if (g_handler != nullptr) g_handler(exit_code);
  std::exit(exit_code);
}
