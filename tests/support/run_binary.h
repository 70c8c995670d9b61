// Runs the real generator binary, or missionkit, in a directory with standard
// input closed, or on a terminal that holds one key press.
#pragma once

#include <string>
#include <vector>

struct RunResult {
  int exit_code = -1;  // -1 when the process died by a signal
  int signal = 0;
  std::string console;
  bool key_consumed = false;  // run_missiongen_with_key only
};

RunResult run_missiongen(const std::string& directory, const std::vector<std::string>& args);

// Standard input is a terminal with one key press already waiting, so a run
// that waits for a key takes it at once and ends; key_consumed tells whether
// it did. Nothing is timed: the key is in the terminal before the run starts.
RunResult run_missiongen_with_key(const std::string& directory,
                                  const std::vector<std::string>& args);

// The console holds standard output and standard error.
RunResult run_missionkit(const std::string& directory, const std::vector<std::string>& args);
