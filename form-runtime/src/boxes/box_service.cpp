/*
 * Holds the program-wide choice of box service and box owner, where a service installed by a scope
 * goes before the toolkit's, and scopes must end in reverse order because each restores what it
 * found.
 */
#include "boxes/box_service.h"

#include <QtGlobal>

namespace forms::internal {
namespace {

BoxService* toolkit_service = nullptr;
BoxService* installed_service = nullptr;
BoxOwner* current_owner = nullptr;

BoxService& ToolkitBoxes() {
  // qFatal ends the program, so the dereference below never meets null.
  if (toolkit_service == nullptr) qFatal("Modal boxes need a forms::Application.");
  return *toolkit_service;
}

}  // namespace

void SetToolkitBoxService(BoxService* service) { toolkit_service = service; }

BoxService& CurrentBoxService() {
  return installed_service != nullptr ? *installed_service : ToolkitBoxes();
}

BoxServiceScope::BoxServiceScope(BoxService& service) : previous_(installed_service) {
  installed_service = &service;
}

BoxServiceScope::~BoxServiceScope() { installed_service = previous_; }

// Skips the service this scope installed, so that service can pass a call on without reaching
// itself.
BoxService& BoxServiceScope::Previous() const {
  return previous_ != nullptr ? *previous_ : ToolkitBoxes();
}

BoxOwnerScope::BoxOwnerScope(BoxOwner* owner) : previous_(current_owner) { current_owner = owner; }

BoxOwnerScope::~BoxOwnerScope() { current_owner = previous_; }

BoxOwner* CurrentBoxOwner() { return current_owner; }

std::u32string& ApplicationTitle() {
  static std::u32string title;
  return title;
}

}  // namespace forms::internal
