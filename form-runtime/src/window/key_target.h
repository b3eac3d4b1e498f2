#pragma once
// The window as its key path sees it: the form's name, its CharTyped, and
// whether one of its modal boxes is open.

#include <cstdint>  // std::int16_t
#include <string>

namespace forms::internal {

class KeyTarget {
 public:
  virtual const std::string& FormName() const = 0;
  /// Raises CharTyped for a character typed at `control` (or at the window,
  /// by the form's name); the handlers may change `code` or set it to 0.
  virtual void RaiseCharTyped(const std::string& control, std::int16_t& code) = 0;
  virtual bool BoxIsOpen() const = 0;

 protected:
  ~KeyTarget() = default;
};

}  // namespace forms::internal
