/*
 * Tests how a verb's command line is taken apart: bounded numbers, operands and options, seed
 * spans, and the help text built from a verb's description. The parsing tests hold tables of input
 * and expected result, and the read helper turns a parsed line or its refusal into one string so
 * both are compared the same way. One made-up verb, kVerb, serves the option and usage tests, so a
 * change to it changes the expected texts of both. Failures are compared word for word, which
 * fixes the messages as well as the outcome.
 */
#include "missionkit/kit/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mg {

namespace {

// Both ends belong to the range: 255 passes in 0 to 255 and 256 does not. Leading zeros are
// dropped, so "0255" is decimal 255 and not octal, and 25 zeros before a 7 still give 7. A limit
// on length therefore cannot replace the overflow check that the long row of nines needs. "-0" is
// refused although its value would fit.
TEST(ParseBoundedNumberTest, TakesOnlyWholeDecimalTextsInsideTheRange) {
  const struct {
    const char* text;
    long low, high;
    // Empty where the text must be refused.
    std::optional<long> value;
  } kCases[] = {
      {"0", 0, 255, 0},
      {"255", 0, 255, 255},
      {"0255", 0, 255, 255},
      {"256", 0, 255, std::nullopt},
      {"0", 1, 32767, std::nullopt},
      {"1", 1, 32767, 1},
      {"65535", 0, 65535, 65535},
      {"70000", 0, 65535, std::nullopt},
      {"", 0, 65535, std::nullopt},
      {"abc", 0, 65535, std::nullopt},
      {"12x", 0, 65535, std::nullopt},
      {"x12", 0, 65535, std::nullopt},
      {"-0", 0, 65535, std::nullopt},
      {"+1", 0, 65535, std::nullopt},
      {" 1", 0, 65535, std::nullopt},
      {"1 ", 0, 65535, std::nullopt},
      {"1.0", 0, 65535, std::nullopt},
      {"99999999999999999999999999", 0, 65535, std::nullopt},
      {"00000000000000000000000007", 0, 65535, 7},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(kit::parse_bounded_number(c.text, c.low, c.high), c.value)
        << "\"" << c.text << "\" in " << c.low << " to " << c.high;
  }
}

// The sign is taken because the low end is below zero; the table above has low ends of 0 or 1 and
// refuses it. The range check covers the signed value: -32768 passes and -32769 fails. A sign
// without digits is no number.
TEST(ParseBoundedNumberTest, TakesOneMinusSignWhenTheRangeIsNegative) {
  EXPECT_EQ(kit::parse_bounded_number("-5", -32768, 32767), -5);
  EXPECT_EQ(kit::parse_bounded_number("-32768", -32768, 32767), -32768);
  EXPECT_EQ(kit::parse_bounded_number("-32769", -32768, 32767), std::nullopt);
  EXPECT_EQ(kit::parse_bounded_number("--5", -32768, 32767), std::nullopt);
  EXPECT_EQ(kit::parse_bounded_number("-", -32768, 32767), std::nullopt);
  EXPECT_EQ(kit::parse_bounded_number("32768", -32768, 32767), std::nullopt);
}

// Fills the verb's place for the function that does its work; these tests look only at parsing and
// usage text.
Result<int> no_work(const kit::Arguments&) {
  return 0;
}

// The numbers 1 and 2 bound the count of operands, so none or three are refused. An option with a
// null value name, such as json, takes no value, and the final true makes mode required.
const kit::VerbSpec kVerb = {"try",
                             "DIR [N]",
                             1,
                             2,
                             {{"json", 0, nullptr, "JSON"},
                              {"output", 'o', "FILE", "where"},
                              {"mode", 0, "M", "mode", true}},
                             "try things",
                             no_work};

// The command line read: operands joined by "|", then each option as
// name=value; or the failure's message.
std::string read(const std::vector<std::string>& args) {
  // Options print in the order given and repeats are kept, so "--mode 1 --mode 2" shows both. An
  // option without a value prints as "json=".
  Result<kit::Arguments> read = kit::read_arguments(kVerb, args);
  if (!read.ok()) return "refused: " + read.failure().message;
  std::string text;
  for (const std::string& operand : read.value().operands) text += operand + "|";
  for (const auto& [name, value] : read.value().options) text += " " + name + "=" + value;
  return text;
}

// Operands may stand between options, "--js" is enough for --json, and "--" turns all that follows
// into operands. An option that needs a value takes the next argument even if it starts with a
// dash, as in "--mode -1". "-7" on its own counts as an operand, while "-q" is an unknown option.
TEST(ReadArgumentsTest, ReadsEveryVerbTheWayGetoptLongDoes) {
  const struct {
    std::vector<std::string> args;
    const char* read;
  } kCases[] = {
      {{"d", "--mode", "-1"}, "d| mode=-1"},
      {{"--mode=-1", "d"}, "d| mode=-1"},
      {{"d", "-7", "--mode", "3"}, "d|-7| mode=3"},
      {{"d", "--mode", "3", "-o", "x.svg", "--json"}, "d| mode=3 output=x.svg json="},
      {{"d", "--mode", "3", "-ox.svg"}, "d| mode=3 output=x.svg"},
      {{"d", "--mode", "3", "--output=a=b"}, "d| mode=3 output=a=b"},
      {{"--mode", "1", "--mode", "2", "d"}, "d| mode=1 mode=2"},
      {{"--mode", "1", "--", "--json", "-o"}, "--json|-o| mode=1"},
      {{"--mode", "1", "-"}, "-| mode=1"},
      {{"--js", "--mode", "1", "d"}, "d| json= mode=1"},
      {{"d", "--bogus", "--mode", "1"}, "refused: try: unknown option --bogus"},
      {{"d", "--bogus=3", "--mode", "1"}, "refused: try: unknown option --bogus"},
      {{"d", "-q", "--mode", "1"}, "refused: try: unknown option -q"},
      {{"d", "--json=yes", "--mode", "1"}, "refused: try: --json takes no value"},
      {{"d", "--mode"}, "refused: try: --mode needs a value"},
      {{"d", "--mode", "1", "-o"}, "refused: try: -o needs a value"},
      {{"d"}, "refused: try: needs --mode M"},
      {{"--mode", "1"}, "refused: try: takes DIR [N], not 0 arguments"},
      {{"a", "b", "c", "--mode", "1"}, "refused: try: takes DIR [N], not 3 arguments"},
  };
  // The quotes show in a failure where one argument ends and the next begins.
  for (const auto& c : kCases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += "'" + arg + "' ";
    EXPECT_EQ(read(c.args), c.read) << shown;
  }
}

// The parsed options hold both values; it is the lookup by name that picks the later one.
TEST(ReadArgumentsTest, TheValueGivenLastCounts) {
  Result<kit::Arguments> read = kit::read_arguments(kVerb, {"d", "--mode=1", "--mode=2"});
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().value("mode"), "2");
  EXPECT_FALSE(read.value().has("json"));
}

// Brackets mark what may be left out, so the required --mode stands without them. The synopsis
// shows the short letter where there is one, the option list both forms.
TEST(UsageTest, SynopsisAndUsageComeFromTheVerb) {
  EXPECT_EQ(kit::synopsis(kVerb), "try DIR [N] [--json] [-o FILE] --mode M");
  EXPECT_EQ(kit::verb_usage(kVerb),
            "usage: missionkit try DIR [N] [--json] [-o FILE] --mode M\n"
            "  try things\n"
            "  --json                  JSON\n"
            "  -o, --output FILE       where\n"
            "  --mode M                mode\n");
}

// A single number gives a span whose two ends are equal.
TEST(SeedSpanTest, ReadsASpanOrOneSeed) {
  Result<kit::SeedSpan> span = kit::seed_span_argument("check", "3-9");
  ASSERT_TRUE(span.ok());
  EXPECT_EQ(span.value().first, 3);
  EXPECT_EQ(span.value().last, 9);
  span = kit::seed_span_argument("check", "7");
  ASSERT_TRUE(span.ok());
  EXPECT_EQ(span.value().first, 7);
  EXPECT_EQ(span.value().last, 7);
  // "-3" is neither a negative seed nor a span with an open start, and 65536 is one past the last
  // seed.
  for (const char* text : {"9-3", "-3", "3-", "0-65536", "a-b", ""}) {
    span = kit::seed_span_argument("check", text);
    ASSERT_FALSE(span.ok()) << text;
    EXPECT_EQ(span.failure().exit_code, 2);
    EXPECT_EQ(
        span.failure().message,
        std::string("check: --seeds takes A-B with 0 <= A <= B <= 65535, not \"") + text + "\"");
  }
}

}  // namespace

}  // namespace mg
