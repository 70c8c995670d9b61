#include "missionkit/kit/failures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "missionkit/kit/kit_files.h"

namespace mg {

namespace kit {

namespace {

// What main prints of each kind of failure, and the exit code it ends with.
TEST(PrintedFailure, NamesTheProgramExceptOnALineThatNamesItsPlace) {
  const struct {
    Failure failure;
    const char* printed;
    int exit_code;
  } cases[] = {
      {work_failure("w.dat: cannot be read"), "missionkit: w.dat: cannot be read\n", 1},
      {usage_failure("show", "takes FILE"), "missionkit: show: takes FILE\n", 2},
      {usage_failure("", "no verb"), "missionkit: no verb\n", 2},
      {whole_line_failure("in/w.yaml", "in/w.yaml:3:7: not a number"),
       "in/w.yaml:3:7: not a number\n", 1},
      {whole_line_failure("in/w.yaml", "in/w.yaml:1:1: two lines\n"), "in/w.yaml:1:1: two lines\n",
       1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printed_failure(c.failure), c.printed);
    EXPECT_EQ(c.failure.exit_code, c.exit_code) << c.printed;
  }
}

// Only a failure made as a whole line is printed without the program's
// name: a failure of the data, with or without its file, is not one.
TEST(PrintedFailure, OnlyAWholeLineGoesWithoutTheProgramsName) {
  EXPECT_EQ(printed_failure(Failure::bad("bad sites")), "missionkit: bad sites\n");
  EXPECT_EQ(printed_failure(Failure("w.dat: too short", KeyWait::kNo, 1, Code::kBadData, "w.dat")),
            "missionkit: w.dat: too short\n");
}

TEST(Reasons, EndALineOrGoOnAfterIt) {
  EXPECT_EQ(reason(ENOENT), ": No such file or directory");
  EXPECT_EQ(bracketed_reason(ENOENT), " (No such file or directory)");
  EXPECT_EQ(reason(0), "");
  EXPECT_EQ(bracketed_reason(0), "");
}

// A store's failure gives its own text for its error, as a Windows store
// does with the system's message; the code alone would read as errno.
TEST(Reasons, OfAFailureAreItsOwnText) {
  Failure windows = Failure::of_file(Code::kNotFound, "w.dat", 2);
  windows.os_text = "The system cannot find the file specified.";
  EXPECT_EQ(reason(windows), ": The system cannot find the file specified.");
  EXPECT_EQ(bracketed_reason(windows), " (The system cannot find the file specified.)");
  EXPECT_EQ(reason(Failure::of_file(Code::kIoError, "w.dat", EIO)), ": Input/output error");
  EXPECT_EQ(reason(Failure::not_found("w.dat")), "");
  EXPECT_EQ(bracketed_reason(Failure::not_found("w.dat")), "");
  EXPECT_EQ(cannot_read("w.dat", windows),
            "w.dat: cannot be read: The system cannot find the file specified.");
}

TEST(NotHeld, SaysWhyInOneLine) {
  const Status busy = Failure::of_file(Code::kBusy, "w");
  EXPECT_EQ(not_held("d", busy).message, "d: another run held the directory too long");
  const Status gone = Failure::of_file(Code::kIoError, "d", ENOENT);
  EXPECT_EQ(not_held("d", gone).message,
            "d: the directory cannot be read (No such file or directory)");
}

}  // namespace

}  // namespace kit

}  // namespace mg
