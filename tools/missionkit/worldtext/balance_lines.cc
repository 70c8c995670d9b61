/*
 * Splits a balance file into its numbers and the text around them, and joins the two back into
 * bytes. A split counts as plain only when joining it again gives exactly the bytes that came in.
 */
#include "missionkit/worldtext/balance_lines.h"

namespace mg {

namespace kit {

BalanceLines balance_lines(const std::string& bytes, const int16_t (&periods)[kListCount]) {
  BalanceLines lines;
  size_t at = 0;
  for (int i = 0; i < kListCount; ++i) {
    const std::string number = std::to_string(periods[i]);
    // With period 30, the line "30 days" leaves " days" as its text; "030" does not begin with
    // "30", so the file is not plain.
    const size_t end = bytes.find('\r', at);
    if (end == std::string::npos || bytes.compare(at, number.size(), number) != 0 ||
        end < at + number.size()) {
      return {};
    }
    lines.after.push_back(bytes.substr(at + number.size(), end - at - number.size()));
    at = end + 2;
  }
  lines.trailing = bytes.size() > at ? bytes.substr(at) : "";
  // The step of two bytes past each CR takes an LF for granted; comparing the rebuilt bytes
  // catches any other byte there.
  lines.plain = plain_balance_bytes(periods, lines.after, lines.trailing) == bytes;
  return lines.plain ? lines : BalanceLines{};
}

std::string plain_balance_bytes(const int16_t (&periods)[kListCount],
                                const std::vector<std::string>& after,
                                const std::string& trailing) {
  std::string out;
  for (int i = 0; i < kListCount; ++i) {
    out +=
        std::to_string(periods[i]) + (i < static_cast<int>(after.size()) ? after[i] : "") + "\r\n";
  }
  return out + trailing;
}

}  // namespace kit

}  // namespace mg
