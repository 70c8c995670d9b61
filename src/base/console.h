// The console: the byte-exact messages of the generator and the key wait
// that precedes most fatal exits. Only the program's entry uses it.
#pragma once

#include <string_view>

namespace mg {

// Writes the bytes as they stand (no line-end translation) and flushes them,
// so a message is on screen before any key wait or exit. A console that
// cannot be written (a closed pipe) is not an error.
void console_write(std::string_view bytes);

// Waits for one key press on a terminal, without echo and without Enter, and
// restores the terminal. When standard input is not a terminal (a front end's
// pipe, a script, CI), or the run is not in the terminal's foreground, it
// returns at once, so a run is never stuck or stopped. Returns 0, or the
// signal (SIGINT, SIGTERM or SIGHUP) that ended the wait, with the terminal
// already restored; the caller then ends as that signal would.
int wait_for_key();

}  // namespace mg
