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

using forms::testing::WidgetOf;
using forms::testing::WindowOf;

class TypedAheadTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Form1> window_;

 private slots:
  void init() {
    window_ = std::make_unique<Form1>();
    window_->Show();
    QVERIFY(QTest::qWaitForWindowActive(WindowOf(*window_)));
    QTRY_COMPARE(QApplication::focusWidget(), WidgetOf(*window_, "Command1"));
  }
  void cleanup() {
    window_.reset();
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  void everyCharacterOfABurstGetsItsBoxInTurn_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("abc") << "abc";
    QTest::newRow("Hallo") << "Hallo";
  }
  void everyCharacterOfABurstGetsItsBoxInTurn() {
    QFETCH(QString, typed);
    int most_at_once = 0;
    QStringList texts;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      QList<QMessageBox*> open;
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible()) open << box;
      }
      most_at_once = std::max(most_at_once, static_cast<int>(open.size()));
      if (open.isEmpty()) return;
      texts << open.front()->text();
      QTest::keyClick(open.front(), Qt::Key_Return);
    });
    poll.start(2);
    QWidget* button = WidgetOf(*window_, "Command1");
    for (QChar c : typed) {
      const auto key = Qt::Key(c.toUpper().unicode());
      const Qt::KeyboardModifiers shift = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
      QCoreApplication::postEvent(button, new QKeyEvent(QEvent::KeyPress, key, shift, c));
      QCoreApplication::postEvent(button, new QKeyEvent(QEvent::KeyRelease, key, shift, c));
    }

    QStringList expected;
    for (QChar c : typed) expected << QStringLiteral("Taste %1 Gedrückt").arg(c);
    QTRY_COMPARE(texts, expected);
    QTest::qWait(100);  // A further box would come within moments.
    QCOMPARE(texts, expected);
    QCOMPARE(most_at_once, 1);
    QVERIFY(window_->IsLoaded());
  }
};

FORMS_TEST_MAIN(TypedAheadTest, U"Vandrel")
#include "typed_ahead_test.moc"
