// The failure that ends an engine run.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A failure that ends the run: an unreadable number in the job or machine
// file, a format number out of range, a value that cannot be written. The
// message is one line, its reason first, and says where; what it quotes
// from a file (a value, an expression) comes last, after the reason, so a
// line of limited length shortens the quotation and keeps the reason.
class EngineError : public std::runtime_error {
 public:
  explicit EngineError(const std::string& reason) : std::runtime_error(reason), reasonSize_(reason.size()) {}
  // "<reason>: <quoted>".
  EngineError(const std::string& reason, std::string_view quoted)
      : std::runtime_error(reason + ": " + std::string(quoted)), reasonSize_(reason.size()), quotes_(true) {}
  std::string_view Reason() const { return std::string_view(what()).substr(0, reasonSize_); }
  // Empty when the message quotes nothing.
  std::string_view Quoted() const { return quotes_ ? std::string_view(what()).substr(reasonSize_ + 2) : ""; }

 private:
  std::size_t reasonSize_;
  bool quotes_ = false;
};

}  // namespace engine
