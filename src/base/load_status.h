// What a reader of an outside file reports to its caller; only the top of the
// program turns it into a message and an exit.
#pragma once

#include <string>

struct LoadStatus {
  enum Kind { kOk, kNotFound, kBad };
  Kind kind = kOk;
  std::string problem;  // for kBad: what is wrong, naming the file

  static LoadStatus ok() { return {}; }
  static LoadStatus not_found() { return {kNotFound, {}}; }
  static LoadStatus bad(std::string problem) { return {kBad, std::move(problem)}; }
};
