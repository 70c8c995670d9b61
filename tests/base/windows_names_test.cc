#include <gtest/gtest.h>

#include <string_view>

#include "base/file_store.h"

namespace mg {
namespace {

struct NameCase {
  std::string_view name;
  bool windows_takes_it;
};

// Names Windows would take for another file or a device, and names it takes
// as they are.
constexpr NameCase kNames[] = {
    {"ds", true},
    {"ds.wld", true},
    {"con", false},
    {"CON", false},
    {"Con.wld", false},
    {"con.a.b", false},
    {"nul", false},
    {"prn", false},
    {"aux", false},
    {"com1", false},
    {"COM9.txt", false},
    {"lpt1", false},
    {"com0", true},
    {"com10", true},
    {"lpt", true},
    {"console", true},
    {"xcon", true},
    {"a:b", false},
    {"x.", false},
    {"x ", false},
    {"x .wld", true},
    {"a\\b", false},
    {"a*b", false},
    {"a?b", false},
    {"a\"b", false},
    {"a<b", false},
    {"a>b", false},
    {"a|b", false},
    {"a\x01"
     "b",
     false},
    {"a\x1f", false},
    {"a b", true},
    {"caf\xc3\xa9", true},
};

TEST(WindowsFileNames, RefusesWhatWindowsWouldTakeForAnotherFileOrADevice) {
  for (const NameCase& c : kNames) {
    EXPECT_EQ(is_windows_file_name_part(c.name), c.windows_takes_it) << c.name;
  }
}

}  // namespace
}  // namespace mg
