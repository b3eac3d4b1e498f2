#pragma once
// How the runtime's modal boxes find their owner and keep input away while
// they are open.

class QWidget;

namespace forms::internal {

/// While alive, boxes opened by a handler belong to this window.
class BoxOwnerScope {
 public:
  explicit BoxOwnerScope(QWidget* owner);
  ~BoxOwnerScope();
  BoxOwnerScope(const BoxOwnerScope&) = delete;
  BoxOwnerScope& operator=(const BoxOwnerScope&) = delete;

 private:
  QWidget* previous_;
};

/// True while a modal box of the runtime is open.
bool BoxIsOpen();

}  // namespace forms::internal

#include <string>

namespace forms::internal {

/// The title of boxes that name none of their own.
std::u32string& ApplicationTitle();

}  // namespace forms::internal
