// The console: the byte-exact messages of the generator and the key wait
// that precedes most fatal exits. Only the programs' entries use it.
#pragma once

#include <string_view>

#include "base/directory_files.h"

namespace mg {

// Readies the console for the bytes: on Windows standard output and error
// are put in binary mode, so that "\r\n" stays "\r\n", as on POSIX.
void console_open();

// Writes the bytes as they stand (no line-end translation) and flushes them,
// so a message is on screen before any key wait or exit. A console that
// cannot be written (a closed pipe) is not an error.
void console_write(std::string_view bytes);

// "<program>: <line>" and a line end on standard error: the cause behind a
// console message, or a notice that leaves the console's bytes as they are.
void console_error(std::string_view program, std::string_view line);

// On a terminal, the cause line and the key wait's prompt on standard error
// would run on after a console message that ends without a line end (several
// do): when standard error is a terminal and the bytes did not end a line,
// this ends it there. Standard output's bytes stay as they are.
void console_end_line(std::string_view console);

// How a program waits for its directory's lock: after a second it says once
// on standard error that it is waiting; when MISSIONGEN_LOCK_WAIT holds a
// number of seconds above zero it gives up after that long.
LockWaiting console_lock_waiting(std::string_view program);

// Waits for one key press on a terminal, without echo and without Enter, and
// restores the terminal. Before it waits it says so on standard error,
// "<program>: press any key to end". When standard input is not a terminal (a front end's
// pipe, a script, CI), or the run is not in the terminal's foreground, it
// returns at once, so a run is never stuck or stopped. Returns 0, or the
// signal that ended the wait (any whose default is to end the process:
// SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, ...), with the terminal
// already restored; the caller then ends as that signal would. On Windows
// it reads the console's input (key_wait_win32.cc), and Ctrl+C, Ctrl+Break
// and closing the window end it as SIGINT, SIGBREAK and SIGTERM would, the
// console's mode restored first.
int wait_for_key(std::string_view program);

}  // namespace mg
