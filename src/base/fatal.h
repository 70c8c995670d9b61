// The one way a run ends early: print the message, wait for a key where the
// message calls for it, and leave with the exit code.
#pragma once

#include <string_view>

enum class KeyWait { kNo, kYes };

// Ends the run. Files already written stay as they are.
[[noreturn]] void fatal(std::string_view message, KeyWait key_wait, int exit_code);

// What happens after the message: by default the process exits with the code.
// In-process drivers (fuzz targets, tests) install a handler that hands
// control back instead, for instance by throwing; it must not return.
using FatalHandler = void (*)(int exit_code);
void set_fatal_handler(FatalHandler handler);
