#pragma once
// The window as its key path sees it: the form's name and key preview, its
// CharTyped handlers, and whether one of its modal boxes is open.

#include <cstdint>  // std::int16_t
#include <string>

namespace forms::internal {

class KeyTarget {
 public:
  virtual const std::string& FormName() const = 0;
  virtual bool FormLoaded() const = 0;
  virtual bool KeyPreview() const = 0;
  virtual void RaiseCharTyped(const std::string& control, std::int16_t& code) = 0;
  virtual bool BoxIsOpen() const = 0;

 protected:
  ~KeyTarget() = default;
};

}  // namespace forms::internal
