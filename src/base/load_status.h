// What a reader of an outside file reports to its caller; only the run's
// order turns it into the message of that file.
#pragma once

#include <string>
#include <utility>

namespace mg {

struct LoadStatus {
  enum Kind { kOk, kNotFound, kBad };
  Kind kind = kOk;
  std::string problem;  // for kBad: what is wrong, naming the file

  static LoadStatus ok() { return {}; }
  static LoadStatus not_found() { return {kNotFound, {}}; }
  static LoadStatus bad(std::string problem) { return {kBad, std::move(problem)}; }
};

}  // namespace mg
