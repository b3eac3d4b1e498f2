#pragma once
// Where a key press becomes the characters it types, and back: plain values
// in and out, no window and no event.

#include <QtCore/qnamespace.h>  // Qt::Key, Qt::KeyboardModifiers

#include <optional>
#include <string>
#include <string_view>

namespace forms::internal {

/// The characters a key press types, if any: printable text, and the control
/// characters that keys type (Backspace 8, Enter 13, Escape 27, Ctrl+A to
/// Ctrl+Z 1 to 26). Delete, Tab and keys without text type none. `text` is
/// the text the toolkit gives with the press.
std::optional<std::u32string> TypedText(int key, Qt::KeyboardModifiers modifiers,
                                        std::u32string_view text);

/// Whether a key carries Ctrl, Alt or Super with text of its own: such a key
/// types no printable character, whatever its text says. AltGr is no such
/// modifier; the characters it types come as plain text.
bool TypesWithModifier(Qt::KeyboardModifiers modifiers, std::u32string_view text);

/// The typed characters that go into a text box: printable ones and Enter's
/// line break. Backspace, Escape and Ctrl+letters type control characters
/// that insert nothing.
std::u32string InsertedByKeys(std::u32string_view typed);

/// The key that types `character` alone, for a key press that stands for a
/// character a handler changed; Qt::Key_unknown where no key types it.
int KeyOf(char32_t character);

}  // namespace forms::internal
