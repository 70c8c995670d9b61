#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "missionkit/cli/verbs.h"
#include "missionkit/kit/command_line.h"

namespace mg {

namespace kit {

namespace {

// The synopsis as the manual page's roff writes it: every minus escaped.
std::string in_roff(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// The headings of the page's verb sections, without their quotes.
std::vector<std::string> section_headings() {
  std::ifstream page(MISSIONKIT_MANUAL_SOURCE);
  std::vector<std::string> headings;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".SS \"", 0) == 0 && line.back() == '"') {
      headings.push_back(line.substr(5, line.size() - 6));
    }
  }
  return headings;
}

// Each verb of the table has its section in missionkit(1), headed by its
// synopsis as the usage gives it, so the page cannot miss a verb or an option.
TEST(VerbManual, HasASectionForEveryVerbHeadedByItsSynopsis) {
  const std::vector<std::string> headings = section_headings();
  ASSERT_FALSE(headings.empty()) << MISSIONKIT_MANUAL_SOURCE;
  for (const VerbSpec& verb : verb_table()) {
    const std::string expected = in_roff(synopsis(verb));
    bool found = false;
    for (const std::string& heading : headings) {
      found = found || heading == expected || heading.rfind(expected + ",", 0) == 0;
    }
    EXPECT_TRUE(found) << "no section \"" << expected << "\"";
  }
}

}  // namespace

}  // namespace kit

}  // namespace mg
