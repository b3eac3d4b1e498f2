/*
 * Maps key presses to characters and characters to keys by fixed rules, keeping no state.
 * TypedText settles what a press types, control characters included, and InsertedByKeys narrows
 * typed characters to those that enter a box.
 */
#include "text/key_mapping.h"

#include "forms/text.h"

namespace forms::internal {

std::optional<std::u32string> TypedText(int key, Qt::KeyboardModifiers modifiers,
                                        std::u32string_view text) {
  // These keys are settled before the modifiers are looked at, so Ctrl+Enter still types a
  // carriage return.
  switch (key) {
    case Qt::Key_Backspace:
      return U"\b";
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return U"\r";
    case Qt::Key_Escape:
      return U"\x1b";
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
      return std::nullopt;
    default:
      break;
  }
  if (modifiers & Qt::ControlModifier) {
    // Taken from the key, since not every platform puts the control
    // character into the event's text.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
      // Ctrl+C gives 3, the letter's place in the alphabet, with or without Shift.
      return std::u32string(1, static_cast<char32_t>(key - Qt::Key_A + 1));
    }
    return std::nullopt;
  }
  if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
  std::u32string typed;
  for (char32_t c : text) {
    if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) typed.push_back(c);
  }
  // Text made up of control characters alone counts as no typing, not as an empty string.
  if (typed.empty()) return std::nullopt;
  return typed;
}

bool TypesWithModifier(Qt::KeyboardModifiers modifiers, std::u32string_view text) {
  return (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !text.empty();
}

std::u32string InsertedByKeys(std::u32string_view typed) {
  std::u32string inserted;
  for (char32_t c : typed) {
    if (c == kCr || (c >= 0x20 && c != 0x7F)) inserted.push_back(c);
  }
  return inserted;
}

int KeyOf(char32_t character) {
  switch (character) {
    case U'\b':
      return Qt::Key_Backspace;
    case U'\r':
      return Qt::Key_Return;
    case U'\x1b':
      return Qt::Key_Escape;
    default:
      if (character >= U'a' && character <= U'z') return Qt::Key_A + (character - U'a');
      // Qt's codes for printable ASCII keys equal the characters, with letters under their
      // capitals, so only a to z needed converting above.
      if (character < 0x80) return static_cast<int>(character);
      return Qt::Key_unknown;
  }
}

}  // namespace forms::internal
