/*
 * Converts between the runtime's UTF-32 text and the toolkit's UTF-16, and between positions in
 * the two. A line break is one toolkit unit but two runtime characters, and a surrogate pair is
 * two units but one character, so the counts drift apart in both directions. The position
 * conversions and the length share one walk from the start of the text, differing only in when it
 * stops and which count they take.
 */
#include "qt_text.h"

#include "forms/text.h"

namespace forms::internal {

QString ToQString(std::u32string_view text) {
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::u32string FromQString(const QString& text) {
  std::u32string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text[i];
    if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      result.push_back(QChar::surrogateToUcs4(unit, text[i + 1]));
      ++i;
    } else {
      // An unpaired surrogate is kept as a value of its own, so no unit is lost.
      result.push_back(unit.unicode());
    }
  }
  return result;
}

bool IsEditorBreak(QChar unit) {
  return unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator || unit == u'\n';
}

std::u32string FromEditorText(const QString& raw) {
  std::u32string result = FromQString(raw);
  std::u32string text;
  text.reserve(result.size());
  for (char32_t c : result) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == kLf) {
      text += U"\r\n";
    } else {
      text.push_back(c);
    }
  }
  return text;
}

QString ToEditorText(std::u32string_view text) { return ToQString(DisplayLines(text)); }

namespace {

// Walks the toolkit text unit by unit, counting runtime characters, until
// `stop` says to; returns the toolkit index reached and the count.
template <typename Stop>
std::pair<int, int> Walk(const QString& raw, Stop stop) {
  int runtime = 0;
  int i = 0;
  const int size = static_cast<int>(raw.size());
  while (i < size) {
    const QChar unit = raw[i];
    const bool pair = unit.isHighSurrogate() && i + 1 < size && raw[i + 1].isLowSurrogate();
    const int units = pair ? 2 : 1;
    const int characters = IsEditorBreak(unit) ? 2 : 1;
    // Asked before the character is counted, so stopping leaves both counts at its start.
    if (stop(i, runtime, characters)) break;
    i += units;
    runtime += characters;
  }
  return {i, runtime};
}

}  // namespace

// For a, break, b, position 2 gives 1 + 2 = 3. A position inside a surrogate pair counts the whole
// pair.
int ToRuntimePosition(const QString& raw, int editor_position) {
  return Walk(raw, [&](int i, int, int) { return i >= editor_position; }).second;
}

// Stops at the character that contains the position: for a, break, b, runtime position 2 lies
// between CR and LF and gives index 1, before the break.
int ToEditorPosition(const QString& raw, int runtime_position) {
  return Walk(raw, [&](int, int runtime, int characters) {
           return runtime + characters > runtime_position;
         }).first;
}

int RuntimeLength(const QString& raw) {
  return Walk(raw, [](int, int, int) { return false; }).second;
}

QString TitleForToolkit(std::u32string_view title) {
  return ToQString(title).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

}  // namespace forms::internal
