#pragma once
// The text that a paste or a drop brings into a text box, from the program
// itself or from another program: the text as its source offered it, a
// leading U+FEFF included.

#include <QClipboard>
#include <optional>
#include <string>

class QDropEvent;

namespace forms::internal {

/// The text a paste from the clipboard, or from the selection, inserts, if
/// it has any.
std::optional<std::u32string> PastedText(QClipboard::Mode mode);

/// The text a drop brings, if it has any.
std::optional<std::u32string> DroppedText(const QDropEvent& event);

}  // namespace forms::internal
