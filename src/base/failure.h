// How a run that cannot go on says so: the message, whether a key wait is due
// and the exit code travel back to the one place that prints them and exits.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace mg {

enum class KeyWait { kNo, kYes };

struct Failure {
  std::string message;  // the console bytes, as they stand
  KeyWait key_wait = KeyWait::kNo;
  int exit_code = 0;
};

// Success, or the failure that ends the run.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: a failure is a status

  bool ok() const { return !failure_.has_value(); }
  const Failure& failure() const { return *failure_; }

 private:
  std::optional<Failure> failure_;
};

// A value, or the failure that ends the run.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}            // NOLINT: a value is a result
  Result(Failure failure) : state_(std::move(failure)) {}  // NOLINT: so is a failure

  bool ok() const { return std::holds_alternative<T>(state_); }
  T& value() { return std::get<T>(state_); }
  const Failure& failure() const { return std::get<Failure>(state_); }
  Status status() const { return ok() ? Status() : Status(failure()); }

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

// Declares (or assigns) lhs from the value of a Result expression, or
// returns its failure from the enclosing function:
//   MG_ASSIGN_OR_RETURN(const long x, number_argument(...));
#define MG_ASSIGN_OR_RETURN(lhs, expression) \
  MG_ASSIGN_OR_RETURN_WITH(MG_JOIN_NAME(assigned_result_, __LINE__), lhs, expression)
#define MG_ASSIGN_OR_RETURN_WITH(result, lhs, expression) \
  auto result = (expression);                             \
  if (!result.ok()) return result.failure();              \
  lhs = std::move(result.value())
#define MG_JOIN_NAME(a, b) MG_JOIN_NAME_AGAIN(a, b)
#define MG_JOIN_NAME_AGAIN(a, b) a##b
