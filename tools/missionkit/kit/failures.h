// How missionkit's verbs fail. Every verb forms its failure with one of these
// constructors and the operating system's reason with one of the two reason
// functions, so that one message reads as its siblings do; main alone
// prints it (printed_failure).
#pragma once

#include <string>
#include <string_view>

#include "base/status.h"

namespace mg {

namespace kit {

// A failure of a verb's work: the problem, exit code 1.
Failure work_failure(const std::string& problem);

// Wrong usage: "<verb>: <problem>" (the problem alone when verb is empty),
// exit code 2.
Failure usage_failure(std::string_view verb, const std::string& problem);

// A failure whose line names its own place in file, as FILE:LINE:COLUMN:
// that editors jump to (or a picture's file and pixel): main prints it
// whole, not behind the program's name. Exit code 1.
Failure whole_line_failure(const std::string& file, const std::string& line);

// What main prints of a failure on standard error: "missionkit: <message>",
// or a whole line's message alone; each ends with a newline.
std::string printed_failure(const Failure& failure);

// Why a directory could not be held, in one line, exit code 1.
Failure not_held(const std::string& dir, const Status& held);

// The operating system's reason for a failure as ": <reason>", the form of
// a line that ends with it; nothing when no error of the system is the
// cause. The text is the failure's own (Failure::os_message), so a store's
// Windows error reads as that system tells it.
std::string reason(const Failure& failure);

// The same as " (<reason>)", the form of a line that goes on after it.
std::string bracketed_reason(const Failure& failure);

// The two forms for errno as a call of missionkit's own left it.
std::string reason(int error);
std::string bracketed_reason(int error);

}  // namespace kit

}  // namespace mg
