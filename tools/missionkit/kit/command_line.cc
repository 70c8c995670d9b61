/*
 * Turns a verb's argument strings into operands and options checked against its VerbSpec, builds
 * the usage text from the same spec, and parses numbers and seed spans. read_arguments makes an
 * OptionReader, which rebuilds an argv and lets getopt_long walk it, then checks what getopt knows
 * nothing of: required options and the operand count. Refusals are returned as usage failures for
 * the caller to pass on. Since getopt works through globals, two command lines must not be read at
 * the same time.
 */
#include "missionkit/kit/command_line.h"

#include <getopt.h>

#include <algorithm>

#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

// "--seeds A-B", "-o FILE.svg", "--json".
std::string option_synopsis(const OptionSpec& option) {
  std::string text = option.short_name != 0 ? std::string("-") + option.short_name
                                            : std::string("--") + option.name;
  if (option.value != nullptr) text += std::string(" ") + option.value;
  return option.required ? text : "[" + text + "]";
}

// Digits alone decide: "-5" is a number, while "-" by itself and "-5a" are not and reach getopt as
// they stand.
bool is_negative_number(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-' &&
         std::all_of(arg.begin() + 1, arg.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string counted_arguments(size_t count) {
  return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

// The option of the verb the short or long name stands for.
const OptionSpec* find_option(const VerbSpec& verb, int short_name, const char* long_name) {
  for (const OptionSpec& option : verb.options) {
    // A long name, when given, decides alone; the zero test keeps an option without a short form
    // from matching a short_name of 0.
    if (long_name != nullptr ? std::string_view(option.name) == long_name
                             : option.short_name != 0 && option.short_name == short_name) {
      return &option;
    }
  }
  return nullptr;
}

// getopt_long reads argv in place and keeps its place in globals: one command
// line at a time, from the start.
class OptionReader {
 public:
  OptionReader(const VerbSpec& verb, const std::vector<std::string>& args) : verb_(verb) {
    texts_.push_back(verb.name);
    for (const std::string& arg : args) {
      // A number with a minus sign is an operand: no option is a digit.
      texts_.push_back(is_negative_number(arg) ? kNumberMark + arg : arg);
    }
    // Pointers are taken only once texts_ is complete: growing the vector moves its strings, and a
    // short string may hold its characters inside itself, so earlier pointers would dangle.
    for (std::string& text : texts_) argv_.push_back(text.data());
    argv_.push_back(nullptr);
    // A leading "-": operands come back in their place, as code 1; ":": a
    // missing value comes back as ':'.
    short_options_ = "-:";
    for (const OptionSpec& option : verb.options) {
      if (option.short_name == 0) continue;
      short_options_ += option.short_name;
      if (option.value != nullptr) short_options_ += ':';
    }
    for (const OptionSpec& option : verb.options) {
      // The last field is 0 for each long option, so a match is told by the index getopt_long
      // sets, not by its code.
      long_options_.push_back(
          {option.name, option.value != nullptr ? required_argument : no_argument, nullptr, 0});
    }
    long_options_.push_back({nullptr, 0, nullptr, 0});
  }

  Result<Arguments> read() {
    Arguments arguments;
    optind = 0;  // glibc: start afresh
    opterr = 0;  // the problems are ours to tell
    const int argc = static_cast<int>(argv_.size()) - 1;
    for (;;) {
      // Stays -1 for a short option; set afresh on each turn so that an earlier long option is not
      // taken for this one.
      int index = -1;
      const int code =
          getopt_long(argc, argv_.data(), short_options_.c_str(), long_options_.data(), &index);
      if (code == -1) break;
      if (code == 1) {
        arguments.operands.push_back(operand(optarg));
      } else if (code == '?') {
        return usage_failure(verb_.name, refusal(offending(optopt)));
      } else if (code == ':') {
        return usage_failure(verb_.name, offending(optopt) + " needs a value");
      } else {
        // The index leads to the full name even when getopt accepted a unique abbreviation, so
        // options are stored under their long name whichever form was typed.
        const OptionSpec* option =
            find_option(verb_, code, index >= 0 ? long_options_[index].name : nullptr);
        arguments.options.emplace_back(option->name, optarg != nullptr ? operand(optarg) : "");
      }
    }
    // After "--", the rest are operands.
    for (int i = optind; i < argc; ++i) arguments.operands.push_back(operand(argv_[i]));
    return arguments;
  }

 private:
  static constexpr const char* kNumberMark = "\x1f";

  // Takes off the mark the constructor put before a negative number. Option values pass through
  // here too, so "-5" after an option comes back as "-5".
  static std::string operand(const char* text) {
    const std::string_view view(text);
    return std::string(view.starts_with(kNumberMark) ? view.substr(1) : view);
  }

  // Why getopt refused the option: a flag given a value, or no such option.
  std::string refusal(const std::string& given) const {
    // For a long option, optind is already past the refused word. given was cut at "=", so a
    // difference means a value was attached: "--json=1" against "--json".
    const bool valued = argv_[static_cast<size_t>(optind - 1)] != given;
    const OptionSpec* option =
        given.starts_with("--") ? find_option(verb_, 0, given.c_str() + 2) : nullptr;
    if (valued && option != nullptr && option->value == nullptr) return given + " takes no value";
    return "unknown option " + given;
  }

  // The option getopt could not take, as the command line gave it.
  std::string offending(int short_name) const {
    if (short_name != 0) return std::string("-") + static_cast<char>(short_name);
    const std::string arg = argv_[static_cast<size_t>(optind - 1)];
    return arg.substr(0, arg.find('='));
  }

  const VerbSpec& verb_;
  std::vector<std::string> texts_;
  std::vector<char*> argv_;
  std::string short_options_;
  std::vector<option> long_options_;
};

}  // namespace

bool Arguments::has(std::string_view option) const {
  return value(option).has_value();
}

std::optional<std::string> Arguments::value(std::string_view option) const {
  std::optional<std::string> found;
  // Runs to the end without stopping, so that a repeated option's later value replaces the earlier
  // one.
  for (const auto& [name, value] : options) {
    if (name == option) found = value;
  }
  return found;
}

std::string synopsis(const VerbSpec& verb) {
  std::string text = verb.name;
  if (*verb.operands != '\0') text += std::string(" ") + verb.operands;
  for (const OptionSpec& option : verb.options) text += " " + option_synopsis(option);
  return text;
}

std::string verb_usage(const VerbSpec& verb) {
  std::string text = "usage: missionkit " + synopsis(verb) + "\n  " + verb.purpose + "\n";
  for (const OptionSpec& option : verb.options) {
    std::string name = std::string("--") + option.name;
    if (option.short_name != 0) name = std::string("-") + option.short_name + ", " + name;
    if (option.value != nullptr) name += std::string(" ") + option.value;
    // Purposes line up 24 characters after the indent: "--json" is 6 long and gets 18 spaces, and
    // a name of 24 or more still gets one.
    text += "  " + name + std::string(name.size() < 24 ? 24 - name.size() : 1, ' ') +
            option.purpose + "\n";
  }
  return text;
}

Result<Arguments> read_arguments(const VerbSpec& verb, const std::vector<std::string>& args) {
  Result<Arguments> read = OptionReader(verb, args).read();
  if (!read.ok()) return read;
  const Arguments& arguments = read.value();
  // Required options come before the operand count, so a command line wrong in both ways is told
  // of the option. Such an option must have a value name, which the message appends.
  for (const OptionSpec& option : verb.options) {
    if (option.required && !arguments.has(option.name)) {
      return usage_failure(verb.name, std::string("needs --") + option.name + " " + option.value);
    }
  }
  const size_t count = arguments.operands.size();
  if (count < verb.min_operands || count > verb.max_operands) {
    return usage_failure(
        verb.name, std::string("takes ") + verb.operands + ", not " + counted_arguments(count));
  }
  return read;
}

Status world_name_argument(std::string_view verb, const std::string& world_name) {
  if (is_world_name(world_name)) return {};
  return usage_failure(verb, kWorldNameRule);
}

std::optional<long> parse_bounded_number(std::string_view text, long low, long high) {
  const bool negative = low < 0 && text.starts_with('-');
  if (negative) text.remove_prefix(1);
  // Tested after the minus sign is gone, so a lone "-" is refused like an empty text.
  if (text.empty()) return std::nullopt;
  // The magnitude's limit on its side of zero.
  const long limit = negative ? -low : high;
  long value = 0;
  // The limit is tested before multiplying, so a long text cannot overflow value. With limit
  // 65535, the last digit of "65536" finds value 6553 above (65535 - 6) / 10 = 6552 and is
  // refused; "65535" finds 6553 against 6553 and passes.
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Past the limit already: more digits only make it larger.
    if (value > (limit - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  // The loop's test is not enough: with limit 3, the digit 5 gives (3 - 5) / 10, which truncates
  // to 0 and lets 5 through. It also ignores the other bound, such as a low above 0.
  if (value < low || value > high) return std::nullopt;
  return value;
}

Result<long> number_argument(std::string_view verb, std::string_view what, const std::string& text,
                             long low, long high) {
  const std::optional<long> value = parse_bounded_number(text, low, high);
  if (!value) {
    return usage_failure(verb, std::string(what) + " must be a whole number from " +
                                   std::to_string(low) + " to " + std::to_string(high) +
                                   ", not \"" + text + "\"");
  }
  return *value;
}

Result<SeedSpan> seed_span_argument(std::string_view verb, const std::string& text) {
  // "7" stands for 7 to 7. "7-" and "-7" leave one half empty, and "1-2-3" leaves "2-3" as the
  // second half, so all three are refused.
  const size_t dash = text.find('-');
  const std::string first = text.substr(0, dash);
  const std::string last = dash == std::string::npos ? first : text.substr(dash + 1);
  const std::optional<long> a = parse_bounded_number(first, 0, 65535);
  const std::optional<long> b = parse_bounded_number(last, 0, 65535);
  if (!a || !b || *a > *b) {
    return usage_failure(verb, "--seeds takes A-B with 0 <= A <= B <= 65535, not \"" + text + "\"");
  }
  return SeedSpan{static_cast<uint16_t>(*a), static_cast<uint16_t>(*b)};
}

}  // namespace kit

}  // namespace mg
