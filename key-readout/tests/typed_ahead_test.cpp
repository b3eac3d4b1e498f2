// Keys typed ahead in one burst, before the window has handled any of them:
// every character gets its box, one after the other, in the order typed.
// The boxes are Qt's own, closed as they show.

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <memory>  // std::unique_ptr

#include "form1.h"
#include "forms/testing/testing.h"
#include "forms/testing/window_fixture.h"

using forms::testing::MessageBoxCloser;
using forms::testing::WidgetOf;
using forms::testing::WindowOf;

class TypedAheadTest : public forms::testing::WindowTest {
  Q_OBJECT

 private:
  std::unique_ptr<Form1> window_;

  void DiscardWindows() override { window_.reset(); }

 private slots:
  void init() {
    // The test closes the real boxes itself, as they show.
    GuardAgainstBoxes(false);
    window_ = std::make_unique<Form1>();
    QVERIFY(forms::testing::ShowActive(*window_));
    QTRY_COMPARE(QApplication::focusWidget(), WidgetOf(*window_, "Command1"));
  }

  void everyCharacterOfABurstGetsItsBoxInTurn_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("abc") << "abc";
    QTest::newRow("Hallo") << "Hallo";
  }
  void everyCharacterOfABurstGetsItsBoxInTurn() {
    QFETCH(QString, typed);
    MessageBoxCloser closer;
    QWidget* button = WidgetOf(*window_, "Command1");
    for (QChar c : typed) {
      const auto key = Qt::Key(c.toUpper().unicode());
      const Qt::KeyboardModifiers shift = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
      QCoreApplication::postEvent(button, new QKeyEvent(QEvent::KeyPress, key, shift, c));
      QCoreApplication::postEvent(button, new QKeyEvent(QEvent::KeyRelease, key, shift, c));
    }

    QStringList expected;
    for (QChar c : typed) expected << QStringLiteral("Taste %1 Gedrückt").arg(c);
    QTRY_COMPARE(closer.texts, expected);
    QVERIFY(forms::testing::WaitForInputHandled());
    QCOMPARE(closer.texts, expected);
    QCOMPARE(closer.most_at_once, 1);
    QVERIFY(window_->IsLoaded());
  }
};

FORMS_TEST_MAIN(TypedAheadTest, U"Vandrel")
#include "typed_ahead_test.moc"
