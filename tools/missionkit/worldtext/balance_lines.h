// The balance file as periods and the text around them. Most files are plain:
// each of the eleven lines is its period in decimal, some text and CR LF,
// and the periods can be edited apart from the text. Any other file is kept
// as its exact text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/campaign_state.h"

namespace mg {

namespace kit {

struct BalanceLines {
  bool plain = false;
  std::vector<std::string> after;  // the text after each line's number
  std::string trailing;            // what follows the eleventh line
};

// periods are the file's own, as the generator reads them.
BalanceLines balance_lines(const std::string& bytes, const int16_t (&periods)[kListCount]);

// The bytes of a plain file.
std::string plain_balance_bytes(const int16_t (&periods)[kListCount],
                                const std::vector<std::string>& after, const std::string& trailing);

}  // namespace kit

}  // namespace mg
