/*
 * Passes typed characters one by one through the form's and the control's handlers as Windows-1252
 * codes, and collects those that survive.
 */
#include "window/char_typed.h"

#include <cstdint>  // std::int16_t

#include "forms/text.h"
#include "window/key_target.h"

namespace forms::internal {
namespace {

void RaiseForCode(KeyTarget& window, const std::string& control, std::int16_t& code) {
  const std::string& form = window.FormName();
  if (control == form) {
    window.RaiseCharTyped(form, code);
    return;
  }
  if (window.KeyPreview()) window.RaiseCharTyped(form, code);
  // The form's handler may have taken the character or unloaded the form; the control's must not
  // run then.
  if (code == 0 || !window.FormLoaded()) return;
  window.RaiseCharTyped(control, code);
}

}  // namespace

std::u32string RaiseCharTyped(KeyTarget& window, const std::string& control,
                              std::u32string_view typed) {
  std::u32string kept;
  for (char32_t character : typed) {
    const std::int16_t original = Windows1252Code(character);
    std::int16_t code = original;
    RaiseForCode(window, control, code);
    if (code == 0) continue;
    // An unchanged code keeps the typed character itself, so one that has no code is not turned
    // into 63.
    kept.push_back(code == original ? character : Windows1252Character(code & 0xFF));
  }
  return kept;
}

}  // namespace forms::internal
