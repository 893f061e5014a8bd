#pragma once
// The one error type of the pack. Its message is UTF-8 and is what the standard
// error box shows.
#include <stdexcept>
#include <string>

namespace hororo {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace hororo
