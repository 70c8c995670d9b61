// missionkit's command line: the usage text of each verb, the two ways a
// command line is refused, and the one reader of numeric options.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mg {

namespace kit {

// The usage text of missionkit: every verb with its arguments and purpose.
std::string usage_text();

// The usage of one verb ("usage: missionkit VERB ..." and its purpose), or
// nothing for a verb missionkit does not have.
std::optional<std::string> verb_usage(std::string_view verb);

// Wrong usage: "missionkit: <problem>" and the usage of the verb (of
// missionkit when the verb is empty or unknown) on standard error; exit code 2.
[[noreturn]] void usage_error(std::string_view verb, const std::string& problem);

// The value of a numeric argument: the whole text is decimal digits and the
// number lies from low to high. Anything else (a sign, blanks, a letter, an
// empty text, a number out of range) gives nothing.
std::optional<long> parse_bounded_number(std::string_view text, long low, long high);

// The same, or missionkit ends with one line on standard error naming the
// verb, the argument, its range and the text given; exit code 2.
long number_argument(std::string_view verb, std::string_view what, const std::string& text,
                     long low, long high);

}  // namespace kit

}  // namespace mg
