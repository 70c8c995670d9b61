#include "campaign/balance_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "campaign/campaign_fixture.h"

namespace mg {

namespace {

using Periods = std::array<int16_t, 11>;

struct GoodCase {
  const char* name;
  std::string bytes;
  Periods periods;
};

class BalanceFileReads : public testing::TestWithParam<GoodCase> {};

TEST_P(BalanceFileReads, EachListGetsItsPeriod) {
  int16_t balance[11] = {};
  const Status status = parse_balance_file(GetParam().bytes, balance);
  ASSERT_TRUE(status.ok()) << status.failure().message;
  EXPECT_EQ(Periods(std::to_array(balance)), GetParam().periods);
}

const std::string kPlain = balance_file({3, 12, 7, 9, 2, 6, 7, 9, 6, 10, 4});

INSTANTIATE_TEST_SUITE_P(
    Lines, BalanceFileReads,
    testing::Values(
        GoodCase{"plain", kPlain, {3, 12, 7, 9, 2, 6, 7, 9, 6, 10, 4}},
        GoodCase{"blanks_and_signs",
                 " \t 1\r\n+4\r\n  +8\r\n\t10\r\n6\r\n1\r\n1\r\n1\r\n5\r\n8\r\n8\r\n",
                 {1, 4, 8, 10, 6, 1, 1, 1, 5, 8, 8}},
        GoodCase{"text_after_the_number",
                 "12 periods\r\n7\r\n11x\r\n8 periods\r\n7\r\n8\r\n2\r\n12\r\n9\r\n7\r\n1\r\n",
                 {12, 7, 11, 8, 7, 8, 2, 12, 9, 7, 1}},
        GoodCase{"empty_fifth_line_repeats_the_fourth",
                 "1\r\n2\r\n3\r\n4\r\n\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n",
                 {1, 2, 3, 4, 4, 6, 7, 8, 9, 10, 11}},
        GoodCase{"line_without_a_number_repeats_the_one_before",
                 "1\r\n2\r\njunk\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n",
                 {1, 2, 2, 4, 5, 6, 7, 8, 9, 10, 11}},
        GoodCase{"nine_lines_repeat_the_last",
                 balance_file({1, 2, 3, 4, 5, 6, 7, 8, 9}),
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}},
        GoodCase{"last_line_without_line_end", "5\r\n6\r\n7", {5, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        GoodCase{"lines_after_the_eleventh_are_not_read",
                 kPlain + "0\r\njunk\r\n",
                 {3, 12, 7, 9, 2, 6, 7, 9, 6, 10, 4}},
        // A line's text runs to the next CR: LF-only lines are one line.
        GoodCase{"lf_line_ends_make_one_line", "4\n5\n6\n", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
        // The two characters after a line are skipped whatever they are.
        GoodCase{"two_characters_skipped_after_each_line",
                 "2\r93\r\n",
                 {2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        GoodCase{"line_of_255_characters",
                 std::string(253, ' ') + "17\r\n",
                 {17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17}},
        GoodCase{"largest_period",
                 "32767\r\n",
                 {32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767}}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct BadCase {
  const char* name;
  std::string bytes;
  std::string problem;
};

class BalanceFileRefuses : public testing::TestWithParam<BadCase> {};

TEST_P(BalanceFileRefuses, NamesTheLine) {
  int16_t balance[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const Status status = parse_balance_file(GetParam().bytes, balance);
  EXPECT_EQ(status.code(), Code::kBadData);
  EXPECT_EQ(status.failure().message, GetParam().problem);
  EXPECT_EQ(balance[0], 1) << "a refused file changes no period";
}

INSTANTIATE_TEST_SUITE_P(
    Periods, BalanceFileRefuses,
    testing::Values(
        BadCase{"empty_file", "", "balance.cmp: line 1 holds no number"},
        BadCase{"first_line_without_a_number", "periods\r\n5\r\n",
                "balance.cmp: line 1 holds no number"},
        BadCase{"zero", "3\r\n0\r\n", "balance.cmp: line 2 gives the period 0, outside 1 to 32767"},
        BadCase{"negative", "3\r\n4\r\n-2\r\n",
                "balance.cmp: line 3 gives the period -2, outside 1 to 32767"},
        BadCase{"beyond_a_word", "40000\r\n",
                "balance.cmp: line 1 gives the period 40000, outside 1 to 32767"},
        BadCase{"many_digits", "5\r\n99999999999999999999\r\n",
                "balance.cmp: line 2 gives the period 99999999999999999999, outside 1 to 32767"},
        BadCase{"line_of_256_characters", "5\r\n" + std::string(254, ' ') + "17\r\n",
                "balance.cmp: line 2 is longer than 255 characters"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The balance file is read from the run's directory under its fixed name; a
// file that cannot be used ends the run without a key wait.
struct ReadCase {
  const char* name;
  MemoryFiles::Contents files;
  std::string console;
};

class BalanceFileInDirectory : public testing::TestWithParam<ReadCase> {};

TEST_P(BalanceFileInDirectory, EndsWithItsLine) {
  MemoryFiles files(GetParam().files);
  int16_t balance[11] = {};
  const Status status = read_balance_file(files, balance);
  ASSERT_NO_FATAL_FAILURE(expect_run_ends(status, GetParam().console));
  EXPECT_EQ(status.failure().key_wait, KeyWait::kNo);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BalanceFileInDirectory,
    testing::Values(ReadCase{"missing_file", {}, "Error opening balance file balance.cmp"},
                    ReadCase{"bad_period",
                             {{"balance.cmp", "3\r\n0\r\n"}},
                             "Bad Balance File Specified --> balance.cmp: line 2 gives the period "
                             "0, outside 1 to 32767\r\n"}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace

}  // namespace mg
