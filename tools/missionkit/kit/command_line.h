// missionkit's command line: what a verb takes (its operands and options),
// one reader of every verb's command line on getopt_long, and the one reader
// of numbers and seed spans. Wrong usage is a Failure with exit code 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/status.h"
#include "missionkit/kit/failures.h"

namespace mg {

namespace kit {

struct OptionSpec {
  const char* name;   // the long name, without "--"
  char short_name;    // 0 when the option has no short name
  const char* value;  // the value's name in the usage; null for a flag
  const char* purpose;
  bool required = false;
};

// A verb's command line as read: its operands in order and its options.
struct Arguments {
  std::vector<std::string> operands;
  std::vector<std::pair<std::string, std::string>> options;  // long name, value

  bool has(std::string_view option) const;
  // The value given last, or nothing.
  std::optional<std::string> value(std::string_view option) const;
};

constexpr size_t kAnyCount = static_cast<size_t>(-1);

struct VerbSpec {
  const char* name;
  const char* operands;  // as the usage shows them: "DIR WORLD [CAMPAIGN]"
  size_t min_operands;
  size_t max_operands;  // kAnyCount: no limit
  std::vector<OptionSpec> options;
  const char* purpose;
  // The verb's work on its read command line: the exit code, or the one
  // failure main prints.
  Result<int> (*run)(const Arguments& arguments);
};

// "check DIR WORLD [--seeds A-B]": the verb, its operands and options.
std::string synopsis(const VerbSpec& verb);

// "usage: missionkit VERB ..." with the verb's purpose and one line per option.
std::string verb_usage(const VerbSpec& verb);

// Reads the arguments after the verb: "--opt value", "--opt=value", short
// options, "--" before operands that start with "-", and numbers with a minus
// sign as operands (run modes are negative). Unknown options, options without
// their value, missing required options and a wrong number of operands are
// refused with one line naming the problem.
Result<Arguments> read_arguments(const VerbSpec& verb, const std::vector<std::string>& args);

// A world name operand: one that names a world's files (is_world_name), or
// the usage failure that tells the rule.
Status world_name_argument(std::string_view verb, const std::string& world_name);

// The value of a numeric argument: the whole text is decimal digits, after
// one minus sign only when low is negative, and the number lies from low to
// high. Anything else (a plus sign, blanks, a letter, an empty text, a
// number out of range) gives nothing.
std::optional<long> parse_bounded_number(std::string_view text, long low, long high);

// The same, or the usage failure naming the verb, the argument, its range
// and the text given.
Result<long> number_argument(std::string_view verb, std::string_view what, const std::string& text,
                             long low, long high);

// The seeds a verb runs of a mode.
struct SeedSpan {
  uint16_t first = 0;
  uint16_t last = 65535;

  bool every_seed() const { return first == 0 && last == 65535; }
};

// "A-B" or "A", with 0 <= A <= B <= 65535, or the usage failure.
Result<SeedSpan> seed_span_argument(std::string_view verb, const std::string& text);

}  // namespace kit

}  // namespace mg
