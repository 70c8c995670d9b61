#include "campaign/balance_file.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "world/world_files.h"

namespace mg {

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The leading decimal integer of the line as written (blanks skipped, one
// optional sign), or empty when the line holds none. The line ends at its
// first NUL, as a C string would.
std::string_view leading_integer(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  size_t p = 0;
  while (p < line.size() && is_space(line[p])) ++p;
  const size_t start = p;
  if (p < line.size() && (line[p] == '+' || line[p] == '-')) ++p;
  const size_t digits = p;
  while (p < line.size() && is_digit(line[p])) ++p;
  if (p == digits) return {};
  return line.substr(start, p - start);
}

// The value of a sign and digits, or 0 when it lies outside 1 to 32767.
int16_t period_value(std::string_view number) {
  const bool negative = number[0] == '-';
  int value = 0;
  for (char c : number) {
    if (!is_digit(c)) continue;
    value = value * 10 + (c - '0');
    if (value > INT16_MAX) return 0;
  }
  return negative ? 0 : static_cast<int16_t>(value);
}

std::string problem(int line, const std::string& what) {
  return std::string(kBalanceFileName) + ": line " + std::to_string(line) + " " + what;
}

}  // namespace

Status parse_balance_file(std::string_view bytes, int16_t (&balance)[kListCount]) {
  int16_t periods[kListCount] = {};
  // A line without text (empty, or past the end) leaves the previous text here.
  std::string_view line;
  size_t position = 0;
  int16_t period = 0;
  for (int i = 0; i < kListCount; ++i) {
    const size_t end = std::min(bytes.find('\r', position), bytes.size());
    if (end > position) {
      if (end - position > kMaxBalanceLine) {
        return Failure::bad(
            problem(i + 1, "is longer than " + std::to_string(kMaxBalanceLine) + " characters"));
      }
      line = bytes.substr(position, end - position);
    }
    position = std::min(end + 2, bytes.size());
    if (const std::string_view number = leading_integer(line); !number.empty()) {
      period = period_value(number);
      if (period < 1) {
        return Failure::bad(
            problem(i + 1, "gives the period " + std::string(number) + ", outside 1 to 32767"));
      }
    } else if (i == 0) {
      return Failure::bad(problem(1, "holds no number"));
    }
    periods[i] = period;
  }
  std::copy(std::begin(periods), std::end(periods), balance);
  return {};
}

std::string unopened_balance_file_message() {
  return std::string("Error opening balance file ") + kBalanceFileName;
}

Status read_balance_file(FileStore& files, int16_t (&balance)[kListCount]) {
  const Result<FileContent> file = files.read(kBalanceFileName, kBalanceBytesRead);
  if (!file.ok()) {
    return file.failure().ends_run(unopened_balance_file_message(), KeyWait::kNo, 2);
  }
  if (Status status = parse_balance_file(file.value().bytes, balance); !status.ok()) {
    return Failure{"Bad Balance File Specified --> " + status.failure().message + "\r\n",
                   KeyWait::kNo, 2};
  }
  return {};
}

}  // namespace mg
