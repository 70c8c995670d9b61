#include "e2e/fatal_case.h"

#include <gtest/gtest.h>

#include "support/run_binary.h"

void expect_fatal(const FatalCase& c) {
  SCOPED_TRACE(c.name);
  {
    TempDir dir;
    c.setup(dir);
    const RunResult result = run_missiongen(dir.path(), c.args);
    EXPECT_EQ(result.console, c.console);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(dir.names(), c.files);
  }
  TempDir dir;
  c.setup(dir);
  const RunResult result = run_missiongen_with_key(dir.path(), c.args);
  EXPECT_EQ(result.console, c.console);
  EXPECT_EQ(result.exit_code, c.exit_code);
  EXPECT_EQ(result.key_consumed, c.key_wait);
}
