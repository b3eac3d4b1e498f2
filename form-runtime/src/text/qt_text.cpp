#include "text/qt_text.h"

#include <QMimeData>
#include <QStringDecoder>
#include <algorithm>  // std::copy, std::max, std::min
#include <bit>        // std::countr_zero
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "forms/text.h"

namespace forms::internal {
namespace {

// Whether a unit is neither a line break nor half of a surrogate pair, so
// that it stands for one runtime character of its own.
bool IsPlainUnit(char16_t unit) {
  return unit != u'\n' && unit != QChar::ParagraphSeparator && unit != QChar::LineSeparator &&
         (unit & 0xF800) != 0xD800;
}

#if defined(__SSE2__)
// A bit pair for each of eight units that is a line break or half of a
// surrogate pair.
int SpecialUnits(__m128i block) {
  const __m128i lf = _mm_set1_epi16(u'\n');
  // U+2028 and U+2029 differ in their lowest bit alone.
  const __m128i separators = _mm_set1_epi16(static_cast<short>(QChar::LineSeparator));
  const __m128i separator_mask = _mm_set1_epi16(static_cast<short>(0xFFFE));
  const __m128i surrogates = _mm_set1_epi16(static_cast<short>(0xD800));
  const __m128i surrogate_mask = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i special =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(block, lf),
                                _mm_cmpeq_epi16(_mm_and_si128(block, separator_mask), separators)),
                   _mm_cmpeq_epi16(_mm_and_si128(block, surrogate_mask), surrogates));
  return _mm_movemask_epi8(special);
}
#endif

// Copies the plain units from `units` on, up to `size`, into `out` as
// runtime characters when `out` is given; returns how many it took. Eight
// at a time where the processor can, since a long text is mostly plain.
qsizetype PlainRun(const char16_t* units, qsizetype size, char32_t* out = nullptr) {
  qsizetype run = 0;
#if defined(__SSE2__)
  for (; run + 8 <= size; run += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + run));
    if (const int special = SpecialUnits(block); special != 0) {
      const qsizetype plain = std::countr_zero(static_cast<unsigned>(special)) / 2;
      if (out != nullptr) std::copy(units + run, units + run + plain, out + run);
      return run + plain;
    }
    if (out != nullptr) {
      const __m128i zero = _mm_setzero_si128();
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + run), _mm_unpacklo_epi16(block, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + run + 4), _mm_unpackhi_epi16(block, zero));
    }
  }
#endif
  for (; run < size && IsPlainUnit(units[run]); ++run) {
    if (out != nullptr) out[run] = units[run];
  }
  return run;
}

const char16_t* UnitsOf(QStringView text) { return text.utf16(); }

}  // namespace

QString ToQString(std::u32string_view text) {
  // By hand rather than QString::fromUcs4, which drops a leading U+FEFF as a
  // byte-order mark. A lone surrogate stays the unit it was read from, so
  // that every text read from the toolkit goes back unchanged.
  qsizetype units = 0;
  for (char32_t c : text) units += QChar::requiresSurrogates(c) && c <= 0x10FFFF ? 2 : 1;
  QString result(units, Qt::Uninitialized);
  QChar* out = result.data();
  for (char32_t c : text) {
    if (c > 0x10FFFF) {
      *out++ = QChar::ReplacementCharacter;
    } else if (QChar::requiresSurrogates(c)) {
      *out++ = QChar(QChar::highSurrogate(c));
      *out++ = QChar(QChar::lowSurrogate(c));
    } else {
      *out++ = QChar(static_cast<char16_t>(c));
    }
  }
  return result;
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
      result.push_back(unit.unicode());
    }
  }
  return result;
}

std::u32string FromUtf8(const QByteArray& utf8) {
  // The toolkit's own decoding would drop a leading U+FEFF as a byte-order
  // mark.
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return FromQString(decode(utf8));
}

std::optional<std::u32string> TextOf(const QMimeData* data) {
  if (data == nullptr) return std::nullopt;
  const QStringList formats = data->formats();
  if (formats.isEmpty()) return std::nullopt;
  // A source may offer only the form that names its charset, which the
  // toolkit does not take for text.
  const QString utf8_text = QStringLiteral("text/plain;charset=utf-8");
  if (formats.contains(utf8_text)) return FromUtf8(data->data(utf8_text));
  // What the platform brings from another program comes as UTF-8, decoded
  // here.
  const QString plain_text = QStringLiteral("text/plain");
  if (data->inherits("QInternalMimeData") && formats.contains(plain_text)) {
    return FromUtf8(data->data(plain_text));
  }
  if (!data->hasText()) return std::nullopt;
  return FromQString(data->text());
}

bool IsEditorBreak(QChar unit) {
  return unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator || unit == u'\n';
}

std::u32string FromEditorText(QStringView raw) {
  // Runs of plain units are widened as they are, each break becomes CR LF
  // and each surrogate pair its code point, straight into a text of the
  // length the runtime counts.
  const char16_t* units = UnitsOf(raw);
  const qsizetype size = raw.size();
  std::u32string text(static_cast<std::size_t>(RuntimeLength(raw)), U'\0');
  char32_t* out = text.data();
  for (qsizetype i = 0; i < size;) {
    const qsizetype run = PlainRun(units + i, size - i, out);
    out += run;
    i += run;
    if (i == size) break;
    const QChar unit(units[i]);
    if (IsEditorBreak(unit)) {
      *out++ = kCr;
      *out++ = kLf;
      ++i;
    } else if (unit.isHighSurrogate() && i + 1 < size && QChar(units[i + 1]).isLowSurrogate()) {
      *out++ = QChar::surrogateToUcs4(unit, QChar(units[i + 1]));
      i += 2;
    } else {
      *out++ = unit.unicode();
      ++i;
    }
  }
  return text;
}

QString ToEditorText(std::u32string_view text) { return ToQString(DisplayLines(text)); }

EditorPlace WalkEditorText(QStringView raw, int editor_limit, int runtime_limit, EditorPlace from) {
  const char16_t* units = UnitsOf(raw);
  const int size = static_cast<int>(raw.size());
  const int end = std::min(editor_limit, size);
  EditorPlace place = from;
  while (place.index < end) {
    // A plain run counts one character a unit.
    const int run = static_cast<int>(PlainRun(units + place.index, end - place.index));
    const int step = std::max(0, std::min(run, runtime_limit - place.runtime));
    place.index += step;
    place.runtime += step;
    if (step < run || place.index == end) break;
    const QChar unit(units[place.index]);
    const bool pair = unit.isHighSurrogate() && place.index + 1 < size &&
                      QChar(units[place.index + 1]).isLowSurrogate();
    const int characters = IsEditorBreak(unit) ? 2 : 1;
    if (place.runtime + characters > runtime_limit) break;
    place.index += pair ? 2 : 1;
    place.runtime += characters;
  }
  return place;
}

int RuntimeLength(QStringView raw) {
  return WalkEditorText(raw, std::numeric_limits<int>::max(), std::numeric_limits<int>::max())
      .runtime;
}

QString TitleForToolkit(std::u32string_view title) {
  return ToQString(title).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

}  // namespace forms::internal
