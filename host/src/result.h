// Command results cross the bridge as a value or an error text, never as an exception.
#pragma once
#include <optional>
#include <string>
#include <utility>

template <class T>
class Result {
 public:
  static Result ok(T value) { return Result(std::move(value), {}); }
  static Result fail(std::string error) { return Result(std::nullopt, std::move(error)); }

  bool ok() const { return value_.has_value(); }
  const T& value() const { return *value_; }
  T& value() { return *value_; }
  const std::string& error() const { return error_; }

 private:
  Result(std::optional<T> value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}
  std::optional<T> value_;
  std::string error_;
};

// Outcome of an operation without a value: an empty error means success.
struct Status {
  std::string error;
  int code = 0;  // the system's error code behind `error`, when it has one
  bool ok() const { return error.empty(); }
  static Status done() { return {}; }
};
