#pragma once
// Conversions between the runtime's texts and the toolkit's, and between the
// runtime's character counts and the toolkit's positions inside a text box.
// The toolkit counts UTF-16 units and keeps a line break as one unit.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>

class QMimeData;

namespace forms::internal {

QString ToQString(std::u32string_view text);
std::u32string FromQString(const QString& text);

/// The text of a clipboard's or a drag's data, if it has any. Asks the data's
/// owner once for its formats, which the toolkit then keeps: an owner that
/// never answers holds the caller for one wait, not for one each time a
/// format is looked up. A leading U+FEFF stays.
std::optional<std::u32string> TextOf(const QMimeData* data);

/// UTF-8 as the runtime's text, a leading U+FEFF kept.
std::u32string FromUtf8(const QByteArray& utf8);

/// Whether a toolkit text box character is a line break: the paragraph and
/// line separators of a multi-line box, or LF.
bool IsEditorBreak(QChar unit);

/// A text box's toolkit text in the runtime's terms: each break as CR LF.
std::u32string FromEditorText(QStringView raw);
/// The runtime's text for a toolkit text box: each line break as one LF.
QString ToEditorText(std::u32string_view text);

/// A place in a toolkit text box's text: its toolkit index and the runtime's
/// count of the characters before it.
struct EditorPlace {
  int index = 0;
  int runtime = 0;
};
/// Walks the toolkit text from `from` (its start by default) while the index
/// stays below `editor_limit` and the next character keeps the count within
/// `runtime_limit`; a character counts two when it is a line break.
EditorPlace WalkEditorText(QStringView raw, int editor_limit, int runtime_limit,
                           EditorPlace from = {});

/// The runtime's length of the whole toolkit text.
int RuntimeLength(QStringView raw);

/// A title for the toolkit, which would take "[*]" as its placeholder for the
/// modified mark.
QString TitleForToolkit(std::u32string_view title);

}  // namespace forms::internal
