#include "missionkit/kit/failures.h"

namespace mg {

namespace kit {

Failure work_failure(const std::string& problem) {
  return {problem, KeyWait::kNo, 1};
}

Failure usage_failure(std::string_view verb, const std::string& problem) {
  return {verb.empty() ? problem : std::string(verb) + ": " + problem, KeyWait::kNo, 2};
}

// A whole line is told apart as data the file breaks, naming that file; the
// other constructors make neither.
Failure whole_line_failure(const std::string& file, const std::string& line) {
  Failure failure{line, KeyWait::kNo, 1, Code::kBadData, file};
  failure.whole_line = true;
  return failure;
}

std::string printed_failure(const Failure& failure) {
  if (!failure.whole_line) return "missionkit: " + failure.message + "\n";
  const bool ended = !failure.message.empty() && failure.message.back() == '\n';
  return failure.message + (ended ? "" : "\n");
}

Failure not_held(const std::string& dir, const Status& held) {
  const Failure& failure = held.failure();
  if (failure.code == Code::kBusy) {
    return work_failure(dir + ": another run held the directory too long");
  }
  return work_failure(dir + ": the directory cannot be read" + bracketed_reason(failure));
}

std::string reason(const Failure& failure) {
  return failure.os_error == 0 ? "" : ": " + failure.os_message();
}

std::string bracketed_reason(const Failure& failure) {
  return failure.os_error == 0 ? "" : " (" + failure.os_message() + ")";
}

// errno as the failure it caused, so that its text comes from the same place.
Failure of_errno(int error) {
  return Failure::of_file(Code::kIoError, {}, error);
}

std::string reason(int error) {
  return reason(of_errno(error));
}

std::string bracketed_reason(int error) {
  return bracketed_reason(of_errno(error));
}

}  // namespace kit

}  // namespace mg
