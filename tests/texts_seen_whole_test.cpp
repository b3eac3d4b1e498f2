// Every caption and start text of the three windows, measured with its
// widget's own font, wrap and text area: each shows whole inside its stored
// box, except a caption wider than its button, which shows as much of itself
// as fits, centred. Run at scale 1 and, with QT_SCALE_FACTOR=2, at scale 2.

#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>  // qCeil
#include <algorithm>
#include <map>
#include <memory>  // std::unique_ptr
#include <set>
#include <string>
#include <vector>

#include "form1.h"
#include "forms/testing/testing.h"
#include "textformate.h"
#include "werbung.h"

using forms::testing::WidgetOf;
using forms::testing::WindowOf;

namespace {

enum class Shows {
  kWhole,
  // Wider than its control in the stored table, at any readable size.
  kCentredAsMuchAsFits,
};

struct Row {
  const char* window;
  const char* control;
  Shows shows;
};

constexpr Row kRows[] = {
    {"Textformate", "TXTDM", Shows::kWhole},
    {"Textformate", "Command2", Shows::kWhole},
    {"Textformate", "Text3", Shows::kWhole},
    {"Textformate", "Text2", Shows::kWhole},
    {"Textformate", "Command1", Shows::kWhole},
    {"Textformate", "Text1", Shows::kWhole},
    {"Textformate", "Frame1", Shows::kWhole},
    {"Textformate", "Frame2", Shows::kWhole},
    {"Textformate", "Label1", Shows::kWhole},
    {"Form1", "Command1", Shows::kWhole},
    {"Form1", "Label3", Shows::kWhole},
    {"Form1", "Label2", Shows::kWhole},
    {"Form1", "Label1", Shows::kWhole},
    {"Werbung", "Command2", Shows::kCentredAsMuchAsFits},
    {"Werbung", "Command1", Shows::kWhole},
};

// The area a control's text is drawn in, and the extent of its text laid out
// there, both in the control's own coordinates.
struct Room {
  QRect area;
  QRect text;
};

QRect ButtonArea(QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

Room RoomOf(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) {
    // A plain-text label draws its text with these metrics and flags.
    const QRect area = label->contentsRect();
    const int wrap = label->wordWrap() ? Qt::TextWordWrap : 0;
    return {area,
            label->fontMetrics().boundingRect(area, label->alignment() | wrap, label->text())};
  }
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    const QRect area = ButtonArea(button);
    QRect text(QPoint(), button->fontMetrics().size(Qt::TextShowMnemonic, button->text()));
    text.moveCenter(area.center());
    return {area, text};
  }
  if (auto* frame = qobject_cast<QGroupBox*>(control)) {
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.lineWidth = 1;
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, frame);
    // The title's room is the frame itself; the style sizes the title's
    // rectangle from the text, which must cover the text's advance.
    const int advance = frame->fontMetrics().horizontalAdvance(frame->title());
    return {frame->rect(),
            QRect(title.topLeft(), QSize(std::max(title.width(), advance), title.height()))};
  }
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    QStyleOptionFrame option;
    option.initFrom(line);
    option.lineWidth = line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line);
    // The toolkit keeps two pixels free on either side of the text.
    const QRect area = line->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, line)
                           .adjusted(2, 0, -2, 0);
    const QFontMetrics metrics = line->fontMetrics();
    QRect text(QPoint(), QSize(metrics.horizontalAdvance(line->text()), metrics.height()));
    text.moveTopLeft(QPoint(area.left(), area.center().y() - text.height() / 2));
    return {area, text};
  }
  // A multi-line box, by its own layout: the width it wraps its lines to
  // over the height of its inside, and each line where the box puts it over
  // its natural width, from the caret's top at the start to the caret's
  // bottom at the end.
  auto* memo = qobject_cast<QPlainTextEdit*>(control);
  const int margin = qCeil(memo->document()->documentMargin());
  QTextCursor start(memo->document());
  QTextCursor end(memo->document());
  end.movePosition(QTextCursor::End);
  qreal left = margin;
  qreal right = margin;
  for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const qreal x = layout->position().x() + layout->lineAt(i).x();
      left = std::min(left, x);
      right = std::max(right, x + layout->lineAt(i).naturalTextWidth());
    }
  }
  return {memo->viewport()->rect().adjusted(margin, 0, -margin, 0),
          QRect(QPoint(qFloor(left), memo->cursorRect(start).top()),
                QPoint(qCeil(right) - 1, memo->cursorRect(end).bottom()))};
}

QString Describe(const Room& room) {
  return QStringLiteral("text %1 x %2 at %3, %4 in an area of %5 x %6 at %7, %8")
      .arg(room.text.width())
      .arg(room.text.height())
      .arg(room.text.left())
      .arg(room.text.top())
      .arg(room.area.width())
      .arg(room.area.height())
      .arg(room.area.left())
      .arg(room.area.top());
}

// The device pixels the button's caption leaves ink in: the button drawn
// with its caption against it drawn without.
QImage InkOf(QPushButton* button) {
  const QString caption = button->text();
  const QImage with = button->grab().toImage();
  button->setText(QString());
  const QImage without = button->grab().toImage();
  button->setText(caption);
  QImage ink(with.size(), QImage::Format_Mono);
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x)
      ink.setPixel(x, y, with.pixel(x, y) != without.pixel(x, y));
  }
  return ink;
}

// The same for the caption drawn by itself into the button's text area with
// the given alignment, cut off at the area's edges.
QImage InkDrawn(QPushButton* button, Qt::Alignment alignment) {
  const qreal ratio = button->devicePixelRatioF();
  QImage image(button->size() * ratio, QImage::Format_ARGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setFont(button->font());
  painter.drawText(ButtonArea(button), alignment | Qt::TextShowMnemonic, button->text());
  painter.end();
  QImage ink(image.size(), QImage::Format_Mono);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ink.setPixel(x, y, qAlpha(image.pixel(x, y)) != 0);
  }
  return ink;
}

int PixelsDiffering(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += a.pixelIndex(x, y) != b.pixelIndex(x, y);
  }
  return differing;
}

}  // namespace

Q_DECLARE_METATYPE(Shows)

class TextsSeenWholeTest : public QObject {
  Q_OBJECT

 private:
  std::map<std::string, std::unique_ptr<forms::Form>> windows_;

 private slots:
  void initTestCase() {
    windows_["Textformate"] = std::make_unique<Textformate>();
    windows_["Form1"] = std::make_unique<Form1>();
    windows_["Werbung"] = std::make_unique<Werbung>();
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    for (auto& [name, window] : windows_) {
      window->Show();
      QVERIFY(QTest::qWaitForWindowExposed(WindowOf(*window)));
      QCOMPARE(WindowOf(*window)->devicePixelRatio(), scale);
    }
  }
  void cleanupTestCase() { windows_.clear(); }

  // Each window's every control with a text has its row.
  void everyTextHasARow() {
    for (auto& [name, window] : windows_) {
      std::set<QWidget*> in_rows;
      for (const Row& row : kRows) {
        if (row.window == name) in_rows.insert(WidgetOf(*window, row.control));
      }
      std::set<QWidget*> with_text;
      for (QWidget* child : WindowOf(*window)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child) ||
            qobject_cast<QGroupBox*>(child) || qobject_cast<QLineEdit*>(child) ||
            qobject_cast<QPlainTextEdit*>(child)) {
          with_text.insert(child);
        }
      }
      QVERIFY2(in_rows == with_text, name.c_str());
    }
  }

  // The face the windows are laid out for is the one the system gives them,
  // the bold one included.
  void everyControlShowsTheRuntimesFace() {
    for (const Row& row : kRows) {
      const QFont font = WidgetOf(*windows_.at(row.window), row.control)->font();
      QVERIFY2(QFontInfo(font).family() == QStringLiteral("Liberation Sans"), row.control);
      QVERIFY2(QFontInfo(font).bold() == font.bold(), row.control);
    }
  }

  void textFitsItsArea_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<Shows>("shows");
    for (const Row& row : kRows) {
      QTest::addRow("%s %s", row.window, row.control)
          << QString::fromLatin1(row.window) << QString::fromLatin1(row.control) << row.shows;
    }
  }
  void textFitsItsArea() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(Shows, shows);
    QWidget* widget = WidgetOf(*windows_.at(window.toStdString()), control.toStdString());
    const Room room = RoomOf(widget);
    const QString sizes = Describe(room);
    if (shows == Shows::kWhole) {
      QVERIFY2(room.area.contains(room.text), qPrintable(sizes));
      return;
    }
    // Wider than its area: cut off at both of the area's edges alike, as
    // the caption drawn centred in the area and cut off at its edges is.
    QVERIFY2(room.text.width() > room.area.width(), qPrintable(sizes));
    auto* button = qobject_cast<QPushButton*>(widget);
    const QImage drawn_centred = InkDrawn(button, Qt::AlignCenter);
    QCOMPARE(PixelsDiffering(InkOf(button), drawn_centred), 0);
  }
};

FORMS_TEST_MAIN(TextsSeenWholeTest, U"Texte")

#include "texts_seen_whole_test.moc"
