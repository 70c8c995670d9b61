// The console: the byte-exact messages of the generator and the key wait
// that precedes most fatal exits. Only the program's entry uses it.
#pragma once

#include <string_view>

namespace mg {

// Writes the bytes as they stand (no line-end translation) and flushes them,
// so a message is on screen before any key wait or exit.
void console_write(std::string_view bytes);

// Waits for one key press on a terminal, without echo and without Enter, and
// restores the terminal. When standard input is not a terminal (a front end's
// pipe, a script, CI) it returns at once, so a run is never stuck.
void wait_for_key();

}  // namespace mg
