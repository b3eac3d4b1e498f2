// The repeats of a held key as the toolkit passes them on under X11, each a
// release and a press at one time, marked or not: every event arrives once,
// and marked as a repeat exactly when it is one.

#include "window/key_repeats.h"

#include <QKeyEvent>
#include <QtTest>
#include <optional>

using forms::internal::KeyRepeatMarks;

namespace {

constexpr quint32 kSpaceScanCode = 65;
constexpr quint32 kAScanCode = 38;

// Notes each key event it gets: 1 if marked as a repeat, else 0.
class KeyRecorder : public QObject {
 public:
  QString marks;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      marks += static_cast<QKeyEvent*>(event)->isAutoRepeat() ? u'1' : u'0';
      return true;
    }
    return QObject::event(event);
  }
};

}  // namespace

class KeyRepeatsTest : public QObject {
  Q_OBJECT

 private slots:
  // Each step is a kind, the X server's time of the event and, after the
  // colon, whether it arrives marked as a repeat. The kinds:
  //   P  a press of Space            p  a press of Space marked as a repeat
  //   R  a release while Space is down, per the X server
  //   r  the same, marked as a repeat
  //   U  a release once Space is up  N  a release where no one can say
  //   A  a press of another key      S, T  a press and a release of Space
  //                                        that the program sends itself
  void keysArriveMarkedWhenTheyRepeat_data() {
    QTest::addColumn<QString>("steps");
    QTest::newRow("pairs the toolkit missed are marked, the real release is not")
        << "P@1:0 R@2:1 P@2:1 R@3:1 P@3:1 U@4:0";
    QTest::newRow("pairs the toolkit marked pass once, as they are") << "P@1:0 r@2:1 p@2:1 U@3:0";
    QTest::newRow("a press at another time than the repeat's is a press of its own")
        << "P@1:0 R@2:1 P@5:0";
    QTest::newRow("another key pressed at the time of a repeat") << "P@1:0 R@2:1 A@2:0";
    QTest::newRow("keys the program sends itself are left as they are")
        << "P@1:0 R@2:1 S@2:0 T@3:0";
    QTest::newRow("where no one can say whether the key is down") << "P@1:0 N@2:0 P@2:0";
  }
  void keysArriveMarkedWhenTheyRepeat() {
    QFETCH(QString, steps);
    std::optional<bool> space_down;
    // The X server's answer, whichever key it is asked about.
    KeyRepeatMarks repeat_marks([&space_down](quint32) { return space_down; });
    KeyRecorder recorder;
    recorder.installEventFilter(&repeat_marks);

    QString marks;
    for (const QString& step : steps.split(u' ')) {
      const QChar kind = step.front();
      const quint64 time = step.sliced(2, step.indexOf(u':') - 2).toULongLong();
      marks += step.back();
      const bool press = QStringLiteral("PpAS").contains(kind);
      const bool marked = kind == u'p' || kind == u'r';
      const quint32 scan_code =
          kind == u'A' ? kAScanCode : (kind == u'S' || kind == u'T' ? 0 : kSpaceScanCode);
      space_down = kind == u'N' ? std::nullopt : std::optional<bool>(kind != u'U');
      const QString text = kind == u'A' ? QStringLiteral("a") : QStringLiteral(" ");
      const Qt::Key key = kind == u'A' ? Qt::Key_A : Qt::Key_Space;
      QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, scan_code,
                      0, 0, text, marked);
      event.setTimestamp(time);
      QCoreApplication::sendEvent(&recorder, &event);
    }
    QCOMPARE(recorder.marks, marks);
  }
};

QTEST_MAIN(KeyRepeatsTest)
#include "key_repeats_test.moc"
