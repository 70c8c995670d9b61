#include "missionkit/kit/failures.h"

#include <cstring>

namespace mg {

namespace kit {

Failure work_failure(const std::string& problem) {
  return {problem, KeyWait::kNo, 1};
}

Failure usage_failure(std::string_view verb, const std::string& problem) {
  return {verb.empty() ? problem : std::string(verb) + ": " + problem, KeyWait::kNo, 2};
}

Failure not_held(const std::string& dir, const Status& held) {
  const Failure& failure = held.failure();
  if (failure.code == Code::kBusy) {
    return work_failure(dir + ": another run held the directory too long");
  }
  return work_failure(dir + ": the directory cannot be read" + bracketed_reason(failure.os_error));
}

std::string reason(int error) {
  return error == 0 ? "" : std::string(": ") + std::strerror(error);
}

std::string bracketed_reason(int error) {
  return error == 0 ? "" : std::string(" (") + std::strerror(error) + ")";
}

}  // namespace kit

}  // namespace mg
