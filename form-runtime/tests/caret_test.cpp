// The single-line box's caret: it blinks as the toolkit's does, and a blink
// repaints only the caret's rectangle, copied from pixels the box kept; what
// the window shows is, pixel for pixel, what the toolkit draws, in every
// state of the box. Run at scale 1 and, with QT_SCALE_FACTOR=2, at scale 2.

#include <QBackingStore>
#include <QInputMethodEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>
#include <string>

#include "controls/text_boxes.h"
#include "forms/text.h"
#include "test_form.h"

using forms::internal::LineBox;
using forms::testing::PaintCount;

namespace {

// Quick blinks, so that a test waits a few tens of milliseconds for each.
constexpr int kFlashTime = 80;

// A rectangle of a widget in its window's pixels.
QRect PixelsOf(QWidget* widget, const QRect& area, qreal ratio) {
  return {widget->mapTo(widget->window(), area.topLeft()) * ratio, area.size() * ratio};
}

// What the window shows of a widget's area: its pixels in the window's
// backing store, which on the offscreen platform is the screen.
QImage OnScreen(QWidget* widget, const QRect& area) {
  const auto* window = static_cast<const QImage*>(widget->window()->backingStore()->paintDevice());
  return window->copy(PixelsOf(widget, area, window->devicePixelRatio()))
      .convertToFormat(QImage::Format_RGB32);
}

// The same pixels as the toolkit draws the whole window now, into a picture
// of its own.
QImage DrawnByToolkit(QWidget* widget, const QRect& area) {
  const QImage window = widget->window()->grab().toImage();
  return window.copy(PixelsOf(widget, area, window.devicePixelRatio()))
      .convertToFormat(QImage::Format_RGB32);
}

// The most a single-line box may take from the user, in words of six digits.
std::u32string FullLine() {
  std::u32string text(forms::kSingleLinePasteLimit, U'7');
  for (std::size_t i = 6; i < text.size(); i += 7) text[i] = U' ';
  return text;
}

}  // namespace

class CaretTest : public forms::testing::FormTest {
  Q_OBJECT

 private:
  LineBox* Text1() { return dynamic_cast<LineBox*>(W("Text1")); }

  // Text1 with the focus, quick blinks and the text given, its caret at the
  // end.
  [[nodiscard]] bool ShowText1(std::u32string_view text) {
    QGuiApplication::styleHints()->setCursorFlashTime(kFlashTime);
    Build();
    if (!ShowActive() || !FocusBox("Text1")) return false;
    Box("Text1").SetText(text);
    PressEnd();
    return true;
  }

  // Waits until `count` of the box's paints were copied from kept pixels
  // rather than drawn by the toolkit, or for `count` paints of any kind.
  [[nodiscard]] static bool WaitForCopiedBlinks(LineBox* box, int count, bool copied = true) {
    const PaintCount paints(box);
    const int drawn = box->ToolkitPaints();
    return QTest::qWaitFor(
        [&] { return paints.count - (copied ? box->ToolkitPaints() - drawn : 0) >= count; }, 5000);
  }

 private slots:
  void cleanupTestCase() { QGuiApplication::styleHints()->setCursorFlashTime(1000); }

  // In each state, after blinks copied from kept pixels, the window shows
  // what the toolkit draws of the box at once, in either phase of the blink.
  void blinkShowsWhatTheToolkitDraws_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("caret_shows");
    const QString full = forms::testing::ToQString(FullLine());
    // clang-format off
    QTest::newRow("short text, caret at its end") << "12345 DM" << "" << true;
    QTest::newRow("empty box") << "" << "" << true;
    QTest::newRow("full box scrolled to its end") << full << "" << true;
    QTest::newRow("full box, caret at the start") << full << "Home" << true;
    QTest::newRow("full box, caret set in the middle") << full << "middle" << true;
    QTest::newRow("a digit typed") << "12345 DM" << "type" << true;
    QTest::newRow("selection, the caret beside it") << "12345 DM" << "select" << true;
    QTest::newRow("focus away and back") << "12345 DM" << "focus" << true;
    QTest::newRow("read-only and editable again") << "12345 DM" << "read-only" << true;
    QTest::newRow("flash time changed") << "12345 DM" << "flash time" << true;
    QTest::newRow("palette changed") << "12345 DM" << "palette" << true;
    QTest::newRow("style changed") << "12345 DM" << "style" << true;
    QTest::newRow("font changed") << full << "font" << true;
    QTest::newRow("resized") << full << "resize" << true;
    QTest::newRow("preedit, caret inside") << "12345 DM" << "preedit" << true;
    QTest::newRow("preedit, caret hidden") << "12345 DM" << "preedit, hidden" << false;
    QTest::newRow("other scripts") << "12345 DM \u00d7 \u65e5\u672c \u05e9\u05dc\u05d5\u05dd"
                                   << "" << true;
    // clang-format on
  }
  void blinkShowsWhatTheToolkitDraws() {
    QFETCH(QString, text);
    QFETCH(QString, change);
    QFETCH(bool, caret_shows);
    QVERIFY(ShowText1(forms::testing::FromQString(text)));
    LineBox* box = Text1();
    QVERIFY(WaitForCopiedBlinks(box, 2));  // Pixels kept for both phases.
    if (change == "Home") {
      Press(Qt::Key_Home);
    } else if (change == "middle") {
      Box("Text1").SetSelStart(static_cast<int>(text.size() / 2));
    } else if (change == "type") {
      Type("5");
    } else if (change == "select") {
      Press(Qt::Key_Left, Qt::ShiftModifier);
    } else if (change == "focus") {
      Press(Qt::Key_Tab);
      QTRY_VERIFY(Focused() != box);
      Press(Qt::Key_Backtab, Qt::ShiftModifier);
      QTRY_COMPARE(Focused(), box);
    } else if (change == "read-only") {
      box->setReadOnly(true);
      box->setReadOnly(false);
    } else if (change == "flash time") {
      // Twice, a blink apart, so that the caret is hidden at one of them.
      QGuiApplication::styleHints()->setCursorFlashTime(kFlashTime + 2);
      QVERIFY(WaitForCopiedBlinks(box, 1, false));
      QGuiApplication::styleHints()->setCursorFlashTime(kFlashTime + 4);
    } else if (change == "palette") {
      QPalette colours = box->palette();
      colours.setColor(QPalette::Base, Qt::darkBlue);
      colours.setColor(QPalette::Text, Qt::yellow);
      box->setPalette(colours);
    } else if (change == "style") {
      QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
      style->setParent(box);
      box->setStyle(style);
    } else if (change == "font") {
      QFont font = box->font();
      font.setPointSizeF(font.pointSizeF() * 1.5);
      box->setFont(font);
    } else if (change == "resize") {
      box->resize(box->width() - 40, box->height() + 6);
    } else if (change.startsWith("preedit")) {
      const int caret_length = change.endsWith("hidden") ? 0 : 1;
      QInputMethodEvent preedit(QStringLiteral("ab"),
                                {{QInputMethodEvent::Cursor, 1, caret_length, QVariant()}});
      QCoreApplication::sendEvent(box, &preedit);
    }
    QVERIFY(WaitForCopiedBlinks(box, 2));  // Pixels kept anew for both phases.
    QList<QImage> phases;
    // Blinks until both phases showed, or a few that all look the same.
    for (int blink = 0; blink < (caret_shows ? 8 : 3) && phases.size() < 2; ++blink) {
      QVERIFY(WaitForCopiedBlinks(box, 1));
      // The blink's repaint done, and no other blink before the toolkit draws.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
      // All that a blink repaints. (The toolkit's caret may reach half a
      // pixel above it at scale 2; that row stays as the last full repaint
      // left it, in a plain QLineEdit too.)
      const QRect caret = box->inputMethodQuery(Qt::ImCursorRectangle).toRect() & box->rect();
      const QImage shown = OnScreen(box, caret);
      QCOMPARE(shown, DrawnByToolkit(box, caret));
      if (!phases.contains(shown)) phases << shown;
    }
    QCOMPARE(phases.size(), caret_shows ? 2 : 1);
  }

  // Idle, every blink repaints the caret's rectangle alone, and after the
  // first blink in each phase the toolkit draws none of them; with the
  // pixels not kept, it draws every one.
  void blinkRepaintsOnlyTheCaret_data() {
    QTest::addColumn<bool>("keeps_pixels");
    QTest::newRow("pixels kept") << true;
    QTest::newRow("pixels not kept") << false;
  }
  void blinkRepaintsOnlyTheCaret() {
    QFETCH(bool, keeps_pixels);
    QVERIFY(ShowText1(FullLine()));
    LineBox* box = Text1();
    box->SetKeepsCaretPixels(keeps_pixels);
    QCoreApplication::processEvents();
    const PaintCount paints(box);
    const int drawn = box->ToolkitPaints();
    constexpr int kBlinks = 6;
    QTRY_VERIFY_WITH_TIMEOUT(paints.count >= kBlinks, 5000);
    const QRect caret = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY2(caret.contains(paints.painted.boundingRect()), "more than the caret was repainted");
    if (keeps_pixels) {
      QVERIFY(box->ToolkitPaints() - drawn <= 1);
    } else {
      QCOMPARE(box->ToolkitPaints() - drawn, paints.count);
    }
  }
};

FORMS_TEST_MAIN(CaretTest, U"Testprogramm")
#include "caret_test.moc"
