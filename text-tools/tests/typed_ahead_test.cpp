// Keys typed ahead in one burst, before the window has handled any of them:
// each takes its turn, a focus entry's readout runs before the keys typed
// after it, and never two readouts stand at once. The boxes are Qt's own,
// closed as they show.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <memory>

#include "forms/testing/testing.h"
#include "forms/testing/window_fixture.h"
#include "textformate.h"

using forms::testing::MessageBoxCloser;
using forms::testing::WidgetOf;
using forms::testing::WindowOf;

namespace {

const QString kReadoutOf8 = QString::fromUtf8(
    "die Länge von Label1.caption\rwird ausgelesen sie ist \r >  8 <  Buchstaben  lang. "
    "\rÜbergabe in Label1 nach Return.\r Auf die neue Anzeige  achten !!");

}  // namespace

class TypedAheadTest : public forms::testing::WindowTest {
  Q_OBJECT

 private:
  std::unique_ptr<Textformate> window_;

  void DiscardWindows() override { window_.reset(); }

  QWidget* W(const char* name) { return WidgetOf(*window_, name); }
  QString Label1Text() { return qobject_cast<QLabel*>(W("Label1"))->text(); }
  // Posts the presses and releases of `keys` to the focused control, all of
  // them before any is handled.
  static void PostBurst(const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>>& keys) {
    QWidget* target = QApplication::focusWidget();
    for (const auto& [key, modifiers] : keys) {
      const QString text = key >= Qt::Key_0 && key <= Qt::Key_9 ? QString(QChar(key)) : QString();
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
    }
  }

 private slots:
  void init() {
    // The test closes the real boxes itself, as they show.
    GuardAgainstBoxes(false);
    window_ = std::make_unique<Textformate>();
    QVERIFY(forms::testing::ShowActive(*window_));
    QTRY_COMPARE(QApplication::focusWidget(), W("Text1"));
  }

  // Eleven Tabs from Text1 enter the amount field twice: two readouts, one
  // after the other, each while the field holds the focus.
  void elevenTabsGiveTwoReadoutsInTurn() {
    QStringList labels_while_open;
    QList<bool> amount_field_focused;
    MessageBoxCloser closer([&](QMessageBox*) {
      labels_while_open << Label1Text();
      amount_field_focused << (WindowOf(*window_)->focusWidget() == W("TXTDM"));
    });
    PostBurst(QList<std::pair<Qt::Key, Qt::KeyboardModifiers>>(11, {Qt::Key_Tab, Qt::NoModifier}));

    QTRY_COMPARE(closer.texts.size(), 2);
    QTRY_COMPARE(QApplication::focusWidget(), W("TXTDM"));
    QVERIFY(forms::testing::WaitForInputHandled());
    QCOMPARE(closer.most_at_once, 1);
    QCOMPARE(closer.texts, QStringList(2, kReadoutOf8));
    QCOMPARE(labels_while_open, QStringList(2, QStringLiteral("12345 DM")));
    QCOMPARE(amount_field_focused, QList<bool>(2, true));
    QCOMPARE(Label1Text(), QStringLiteral("12345 "));
  }

  // Two Shift+Tabs from Text1: the readout runs while the amount field holds
  // the focus, and the second Shift+Tab then moves it on to "Ende".
  void aFocusMoveTypedAheadLandsWhereTheKeysSay() {
    QList<bool> amount_field_focused;
    MessageBoxCloser closer([&](QMessageBox*) {
      amount_field_focused << (WindowOf(*window_)->focusWidget() == W("TXTDM"));
    });
    PostBurst({{Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Backtab, Qt::ShiftModifier}});

    QTRY_COMPARE(QApplication::focusWidget(), W("Command2"));
    QCOMPARE(closer.texts, QStringList{kReadoutOf8});
    QCOMPARE(amount_field_focused, QList<bool>{true});
    QCOMPARE(closer.most_at_once, 1);
  }

  // A digit typed right after the Shift+Tab goes into the amount field once
  // its readout is closed, not into Text1 where it was typed.
  void aKeyTypedAheadGoesWhereTheFocusThenIs() {
    MessageBoxCloser closer;
    PostBurst({{Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_7, Qt::NoModifier}});

    QTRY_VERIFY(qobject_cast<QLineEdit*>(W("TXTDM"))->text().contains(u'7'));
    QCOMPARE(qobject_cast<QLineEdit*>(W("TXTDM"))->text().size(), 9);
    QCOMPARE(closer.texts.size(), 1);
    QVERIFY(!window_->IsLoaded() || QApplication::focusWidget() == W("TXTDM"));
  }
};

FORMS_TEST_MAIN(TypedAheadTest, U"Morlingo")
#include "typed_ahead_test.moc"
