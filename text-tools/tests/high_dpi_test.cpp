// The text tools window on a screen scaled by 2: every control keeps its
// place and size in twips while its pixels double, the icon is drawn with
// each pixel doubled, and no text is cut off that shows whole at scale 1.

#include <QAbstractTextDocumentLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextStream>
#include <QtMath>  // qCeil
#include <algorithm>
#include <iterator>  // std::size
#include <memory>
#include <string_view>

#include "forms/testing/testing.h"
#include "forms/testing/window_fixture.h"
#include "letter_f_pixels.h"
#include "textformate.h"

using forms::testing::WidgetOf;
using forms::testing::WindowOf;

namespace {

// Passed to the test program itself, which then runs at scale 1 and prints
// the room of each control's text instead of testing.
constexpr std::string_view kMeasureAtScaleOne = "--text-room-at-scale-1";

struct Place {
  const char* name;
  int left, top, width, height;  // Twips.
};

// The controls as the window's table stores them.
constexpr Place kPlaces[] = {
    {"TXTDM", 3240, 480, 975, 375},     {"Command2", 1440, 2400, 975, 495},
    {"Text3", 3360, 1800, 735, 1215},   {"Text2", 360, 1560, 2055, 615},
    {"Command1", 360, 2400, 975, 495},  {"Text1", 360, 240, 2055, 1095},
    {"Frame1", 3120, 1440, 1215, 1815}, {"Frame2", 3000, 240, 1455, 735},
    {"Label1", 3240, 1080, 975, 375},
};

// Whether a control's text shows whole, with the room it needs and the room
// it has, in device-independent pixels.
struct Room {
  bool fits = false;
  QSize needed;
  QSize has;
};

Room Fitting(QSize needed, QSize has) {
  return {needed.width() <= has.width() && needed.height() <= has.height(), needed, has};
}

Room RoomOf(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) {
    const QRect room = label->contentsRect();
    const QRect needed = label->fontMetrics().boundingRect(
        room, Qt::TextWordWrap | label->alignment(), label->text());
    return {room.contains(needed), needed.size(), room.size()};
  }
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return Fitting(button->fontMetrics().size(Qt::TextShowMnemonic, button->text()), room.size());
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
    return {frame->rect().contains(title), QSize(title.right() + 1, title.bottom() + 1),
            frame->size()};
  }
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    QStyleOptionFrame option;
    option.initFrom(line);
    option.lineWidth = line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line);
    // The toolkit keeps two pixels free on either side of the text.
    const QRect room = line->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, line)
                           .adjusted(2, 0, -2, 0);
    const QFontMetrics metrics = line->fontMetrics();
    return Fitting(QSize(metrics.horizontalAdvance(line->text()), metrics.height()), room.size());
  }
  // A multi-line box, measured by its own layout: its widest line from the
  // left margin, and all its lines from the top margin on.
  auto* memo = qobject_cast<QPlainTextEdit*>(control);
  const QTextDocument* document = memo->document();
  qreal widest = 0;
  qreal height = 0;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    height += document->documentLayout()->blockBoundingRect(block).height();
    for (int i = 0; i < block.layout()->lineCount(); ++i) {
      widest = std::max(widest, block.layout()->lineAt(i).naturalTextWidth());
    }
  }
  return Fitting(QSize(qCeil(document->documentMargin() + widest), qCeil(height)),
                 memo->viewport()->size());
}

QString Describe(const Room& room) {
  return QStringLiteral("needs %1 x %2, has %3 x %4")
      .arg(room.needed.width())
      .arg(room.needed.height())
      .arg(room.has.width())
      .arg(room.has.height());
}

// One line a control: name, 1 or 0 for whether its text fits, then the sizes.
void PrintRooms() {
  Textformate window;
  window.Show();
  QTextStream out(stdout);
  for (const Place& place : kPlaces) {
    const Room room = RoomOf(WidgetOf(window, place.name));
    out << place.name << ' ' << int{room.fits} << ' ' << room.needed.width() << ' '
        << room.needed.height() << ' ' << room.has.width() << ' ' << room.has.height() << '\n';
  }
}

}  // namespace

class HighDpiTest : public forms::testing::WindowTest {
  Q_OBJECT

 private:
  std::unique_ptr<Textformate> window_;

  void DiscardWindows() override { window_.reset(); }

 private slots:
  void init() {
    window_ = std::make_unique<Textformate>();
    QVERIFY(forms::testing::ShowActive(*window_));
    QCOMPARE(WindowOf(*window_)->devicePixelRatio(), 2.0);
  }

  void controlsKeepTheirTwipsAndDoubleTheirPixels() {
    QWidget* window = WindowOf(*window_);
    // The stored place lies off the offscreen screen, 400 x 400 pixels at
    // this scale, and the window is moved onto it; its size stays.
    QCOMPARE(window->size(), QSize(4680 / 15, 3195 / 15));
    QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
    QCOMPARE(window->grab().size(), QSize(2 * 312, 2 * 213));
    for (const Place& place : kPlaces) {
      QWidget* control = WidgetOf(*window_, place.name);
      const QRect expected(place.left / 15, place.top / 15, place.width / 15, place.height / 15);
      QCOMPARE(control->geometry(), expected);
      QCOMPARE(control->grab().size(), 2 * expected.size());
      // Only Frame1 reaches past the client area, 4 pixels at its bottom.
      if (std::string_view(place.name) == "Frame1") {
        QCOMPARE(control->geometry().bottom() - window->rect().bottom(), 4);
      } else {
        QVERIFY2(window->rect().contains(control->geometry()), place.name);
      }
    }
  }

  void iconIsDrawnWithEachPixelDoubled() {
    const QPixmap pixmap = WindowOf(*window_)->windowIcon().pixmap(QSize(32, 32));
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    const QImage icon = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(64, 64));
    const QString mismatch = letter_f::Mismatch(icon, /*transparent_is_zero=*/true);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }

  void nothingIsCutOffThatShowsWholeAtScaleOne() {
    // A program's scale is fixed when it starts, so the room at scale 1
    // comes from a run of this program of its own.
    QProcess at_scale_one;
    at_scale_one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    at_scale_one.start(QCoreApplication::applicationFilePath(),
                       {QString::fromLatin1(kMeasureAtScaleOne.data())});
    QVERIFY(at_scale_one.waitForFinished(30000));
    QCOMPARE(at_scale_one.exitStatus(), QProcess::NormalExit);
    QCOMPARE(at_scale_one.exitCode(), 0);
    const QStringList lines =
        QString::fromLatin1(at_scale_one.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), qsizetype{std::size(kPlaces)});
    for (const QString& line : lines) {
      const QStringList fields = line.split(u' ');
      QCOMPARE(fields.size(), 6);
      const QString& name = fields[0];
      const Room at_one{fields[1] == u'1', QSize(fields[2].toInt(), fields[3].toInt()),
                        QSize(fields[4].toInt(), fields[5].toInt())};
      QWidget* control = WidgetOf(*window_, name.toStdString());
      const Room at_two = RoomOf(control);
      const QString sizes = QStringLiteral("%1 at scale 1 %2, at scale 2 %3")
                                .arg(name, Describe(at_one), Describe(at_two));
      // Captions all show whole at scale 1; a text box may be cut off
      // there already by a word wider than its box.
      if (qobject_cast<QLineEdit*>(control) == nullptr &&
          qobject_cast<QPlainTextEdit*>(control) == nullptr) {
        QVERIFY2(at_one.fits, qPrintable(sizes));
      }
      if (at_one.fits) QVERIFY2(at_two.fits, qPrintable(sizes));
    }
  }
};

int main(int argc, char** argv) {
  // The scale is the program's own, so that it holds however the test is run.
  const bool measure = argc == 2 && argv[1] == kMeasureAtScaleOne;
  qputenv("QT_SCALE_FACTOR", measure ? "1" : "2");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  forms::Application application(argc, argv, U"Morlingo");
  if (measure) {
    PrintRooms();
    return 0;
  }
  HighDpiTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "high_dpi_test.moc"
