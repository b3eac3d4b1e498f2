#pragma once
// The answers to the edits that a client outside the program, such as a
// screen reader, asks for through AT-SPI's EditableText. The toolkit's bridge
// answers every such call with true, whatever the box made of it, and pads
// the text of InsertText to the length the client names with characters it
// never set. The runtime's text boxes and the input box's field refuse an
// edit that breaks their rules, so their calls are answered here instead:
// true when the edit went in, false when it was refused. Every other call
// still goes to the toolkit's bridge.

#include <QString>
#include <QVariantList>
#include <optional>

class QAccessibleInterface;

namespace forms::internal {

/// An accessible text that tells whether an edit from outside went in, which
/// the toolkit's editable-text interface cannot.
class RefusableEdits {
 public:
  /// Replaces the units [from, to) by `text`, whole or not at all; false,
  /// with a beep, when the box refuses it.
  virtual bool EditFromOutside(int from, int to, const QString& text) = 0;

 protected:
  ~RefusableEdits() = default;
};

/// The answer to the EditableText call `method` with `arguments` on
/// `target`, once the call is carried out; nothing when `target` has no
/// RefusableEdits or `method` is none of the calls that edit or copy, which
/// the toolkit then answers. Arguments of the wrong kinds change nothing and
/// are answered false. InsertText takes at most the first `length`
/// characters of its text, the whole text when `length` is negative, and
/// never adds any.
std::optional<bool> AnswerEditableText(QAccessibleInterface* target, const QString& method,
                                       const QVariantList& arguments);

/// Puts these answers in front of the toolkit's bridge each time
/// accessibility becomes active; once for the program.
void AnswerEditableTextCalls();

}  // namespace forms::internal
