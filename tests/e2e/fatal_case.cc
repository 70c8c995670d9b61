/*
 * Runs a fatal case in a fresh directory and checks its console, exit code and remaining files,
 * then repeats it in another with a key waiting to see whether the key is consumed.
 */
#include "e2e/fatal_case.h"

#include <gtest/gtest.h>

#include "support/build_kind.h"

namespace mg {

void expect_fatal(const FatalCase& c, const RunOptions& options) {
  SCOPED_TRACE(c.name);
  {
    TempDir dir;
    c.setup(dir);
    const RunResult result = run_program_watched(dir.path(), c.args, options);
    EXPECT_EQ(result.console, c.console);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(dir.names(), c.files);
  }
  // Without terminal runs, key_wait goes unchecked.
  if (!kTerminalRuns) return;
  TempDir dir;
  c.setup(dir);
  const RunResult result = run_missiongen_with_key(dir.path(), c.args, options);
  EXPECT_EQ(result.console, c.console);
  EXPECT_EQ(result.exit_code, c.exit_code);
  EXPECT_EQ(result.key_consumed, c.key_wait);
}

}  // namespace mg
