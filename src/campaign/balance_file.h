// The balance file "balance.cmp": eleven text lines, the rotation period of
// each campaign list. A new campaign takes its periods from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/file_store.h"
#include "base/status.h"
#include "model/campaign_state.h"

namespace mg {

// A line holds at most this many characters before its CR.
constexpr int kMaxBalanceLine = 255;
// Each line costs at most its text and the two characters after it, so the
// eleven lines lie within this many bytes.
constexpr size_t kBalanceBytesRead = kListCount * (kMaxBalanceLine + 2);

// Reads the eleven periods from the bytes of a balance file: line i runs to
// the next CR and gives balance[i]; two characters follow each line. A line
// without a number (empty, or past the end of the file) repeats the period
// of the line before. Every period must lie in 1 to 32767.
Status parse_balance_file(std::string_view bytes, int16_t (&balance)[kListCount]);

// The message of a new campaign whose balance file cannot be opened:
// "Error opening balance file balance.cmp".
std::string unopened_balance_file_message();

// Fills balance[0..10] from "balance.cmp"; fails when the file cannot be
// opened (with unopened_balance_file_message()) or gives a period the
// rotation cannot use.
Status read_balance_file(FileStore& files, int16_t (&balance)[kListCount]);

}  // namespace mg
