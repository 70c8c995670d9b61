// How a step that cannot go on says so. A Status is success or a Failure; a
// Result is a value or a Failure. A failure says what kind of trouble it is
// (a file missing, refused or failed by the operating system, data that break
// their format, or the end of the run), names the file at fault and keeps the
// operating system's error where that is the cause. A run's own failure also
// carries the console message, the key wait and the exit code, which travel
// back to the one place that prints them and exits.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace mg {

enum class KeyWait { kNo, kYes };

enum class Code {
  kOk,
  kNotFound,  // no file of that name
  kRefused,   // there, but not to be opened so: a directory, a pipe, a link, no permission
  kIoError,   // the operating system failed a read, write, sync, rename or removal
  kBadData,   // the file breaks its format; the message says how, naming the file
  kBusy,      // another holds the directory, for longer than the wait allowed
  kRunEnds,   // the run's own failure; the message is the console bytes
};

struct Failure {
  Failure() = default;
  Failure(std::string console, KeyWait wait, int exit, Code kind = Code::kRunEnds,
          std::string at = {}, int error = 0)
      : message(std::move(console)),
        key_wait(wait),
        exit_code(exit),
        code(kind),
        file(std::move(at)),
        os_error(error) {}

  std::string message;
  KeyWait key_wait = KeyWait::kNo;
  int exit_code = 0;
  Code code = Code::kRunEnds;
  std::string file;  // the file at fault, where there is one
  int os_error = 0;  // errno, where the operating system's error is the cause
  // The system's text for os_error where it is not strerror's: a Windows
  // error's code with FormatMessage's text.
  std::string os_text;
  // The message is a line of its own, as FILE:LINE:COLUMN: ... lines are,
  // for a caller to print whole rather than behind the program's name.
  bool whole_line = false;
  // The primary site whose group the mission writer has no row for, where
  // that refused the mission; -1 otherwise.
  int refused_primary = -1;

  static Failure of_file(Code code, std::string file, int os_error = 0) {
    return {{}, KeyWait::kNo, 0, code, std::move(file), os_error};
  }
  static Failure not_found(std::string file) { return of_file(Code::kNotFound, std::move(file)); }
  static Failure bad(std::string problem) {
    return {std::move(problem), KeyWait::kNo, 0, Code::kBadData};
  }

  // This failure ending the run with the message; the file and the
  // operating system's error stay, for the line that gives the cause.
  Failure ends_run(std::string console, KeyWait wait, int exit) const {
    Failure ended{std::move(console), wait, exit, Code::kRunEnds, file, os_error};
    ended.os_text = os_text;
    return ended;
  }
  // "<file>: <the system's text for the error>", empty when no error of the
  // operating system is the cause.
  std::string cause() const {
    if (os_error == 0) return {};
    return (file.empty() ? std::string() : file + ": ") + os_message();
  }
  // The system's text for the error alone.
  std::string os_message() const { return os_text.empty() ? std::strerror(os_error) : os_text; }
};

// Success, or the failure that ends the step.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: a failure is a status

  bool ok() const { return !failure_.has_value(); }
  Code code() const { return ok() ? Code::kOk : failure_->code; }
  // The file is not there to be opened, or may not be opened (a directory,
  // a pipe): no read was tried, so nothing failed on the way.
  bool cannot_open() const { return code() == Code::kNotFound || code() == Code::kRefused; }
  const Failure& failure() const { return *failure_; }

 private:
  std::optional<Failure> failure_;
};

// A value, or the failure that ends the step.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}            // NOLINT: a value is a result
  Result(Failure failure) : state_(std::move(failure)) {}  // NOLINT: so is a failure

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Failure& failure() const { return std::get<Failure>(state_); }
  Status status() const { return ok() ? Status() : Status(failure()); }
  Code code() const { return status().code(); }

 private:
  std::variant<T, Failure> state_;
};

}  // namespace mg

// Returns the failure of a Status expression from the enclosing function.
#define MG_RETURN_IF_FAILED(expression)                       \
  do {                                                        \
    if (::mg::Status status_ = (expression); !status_.ok()) { \
      return status_.failure();                               \
    }                                                         \
  } while (false)

#define MG_STATUS_CONCAT_INNER_(a, b) a##b
#define MG_STATUS_CONCAT_(a, b) MG_STATUS_CONCAT_INNER_(a, b)

// Declares or assigns target from the value of a Result expression, or
// returns its failure from the enclosing function:
//   MG_ASSIGN_OR_RETURN(FileContent content, files.read(name, limit));
#define MG_ASSIGN_OR_RETURN(target, expression) \
  MG_ASSIGN_OR_RETURN_IMPL_(MG_STATUS_CONCAT_(result_, __LINE__), target, expression)
#define MG_ASSIGN_OR_RETURN_IMPL_(result, target, expression) \
  auto result = (expression);                                 \
  if (!result.ok()) return result.failure();                  \
  target = std::move(result.value())
