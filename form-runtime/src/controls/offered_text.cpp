#include "controls/offered_text.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/x11.h"
#include "text/qt_text.h"

namespace forms::internal {
namespace {

// The text of data that the platform brings from another program through an
// X selection. Text offered as UTF8_STRING the toolkit decodes itself, losing
// a leading U+FEFF, so those bytes are read from the source; the form that
// names its charset, and the others, come through the toolkit as sent.
std::optional<std::u32string> TextFromSelection(const QMimeData& data, X11Selection selection) {
  if (data.hasText() && !data.hasFormat(QStringLiteral("text/plain;charset=utf-8"))) {
    if (std::optional<QByteArray> utf8 = X11SelectionUtf8(selection)) return FromUtf8(*utf8);
  }
  return TextOf(&data);
}

}  // namespace

std::optional<std::u32string> PastedText(QClipboard::Mode mode) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
  // The formats first: an owner that does not answer is asked nothing more.
  if (data == nullptr || data->formats().isEmpty()) return std::nullopt;
  return TextFromSelection(
      *data, mode == QClipboard::Selection ? X11Selection::kPrimary : X11Selection::kClipboard);
}

std::optional<std::u32string> DroppedText(const QDropEvent& event) {
  const QMimeData* data = event.mimeData();
  // A drag that starts in the program hands over its own data; the platform
  // brings a drag from another program.
  if (data == nullptr || event.source() != nullptr || !data->inherits("QInternalMimeData")) {
    return TextOf(data);
  }
  return TextFromSelection(*data, X11Selection::kDrag);
}

}  // namespace forms::internal
