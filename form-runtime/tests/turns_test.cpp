// One handler at a time: input typed ahead and the events it causes take
// their turns in the order they came, each from the event loop.

#include <QKeyEvent>

#include "test_form.h"

using forms::CharHandler;
using forms::Event;
using forms::testing::ScriptedBoxes;
using forms::testing::WaitIntervals;

namespace {

// A key typed ahead: its key and its text.
struct Key {
  Qt::Key key;
  QString text;
};
const Key kTab{Qt::Key_Tab, QString()};
const Key kSpace{Qt::Key_Space, QStringLiteral(" ")};
const Key kA{Qt::Key_A, QStringLiteral("a")};

}  // namespace

Q_DECLARE_METATYPE(QList<Key>)

class TurnsTest : public forms::testing::FormTest {
  Q_OBJECT

 private slots:
  // Every handler notes its event in one log. Text2's GotFocus may move the
  // focus twice; Command1's Click may hold its box open while Timer1 ticks
  // every 20 ms; Timer1, switched on by that click, switches itself off as it
  // ticks.
  void typedAheadInputAndWhatItCausesTakeTheirTurns_data() {
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<bool>("text2_moves_the_focus");
    QTest::addColumn<bool>("click_waits_for_ticks");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("the focus moves a GotFocus handler makes follow in their order")
        << QList<Key>{kTab, kTab} << true << false
        << QStringList{"GotFocus Command1", "GotFocus Text2", "GotFocus Command2",
                       "GotFocus Text1"};
    QTest::newRow("a click typed ahead comes before the keys typed after it")
        << QList<Key>{kTab, kSpace, kTab, kA} << false << false
        << QStringList{"GotFocus Command1", "Click Command1", "GotFocus Text2",
                       "CharTyped Text2 a"};
    QTest::newRow("a timer that ticks while its tick waits ticks once")
        << QList<Key>{kTab, kSpace} << false << true
        << QStringList{"GotFocus Command1", "Click Command1", "Timer Timer1"};
  }
  void typedAheadInputAndWhatItCausesTakeTheirTurns() {
    QFETCH(QList<Key>, keys);
    QFETCH(bool, text2_moves_the_focus);
    QFETCH(bool, click_waits_for_ticks);
    QFETCH(QStringList, log);
    ScriptedBoxes boxes;
    Build();
    QStringList seen;
    const auto note = [&seen](const QString& what) { return [&seen, what] { seen << what; }; };
    form_->Bind({
        {"Command1", Event::GotFocus, note("GotFocus Command1")},
        {"Command2", Event::GotFocus, note("GotFocus Command2")},
        {"Text1", Event::GotFocus, note("GotFocus Text1")},
        {"Text2", Event::GotFocus,
         [&] {
           seen << "GotFocus Text2";
           if (!text2_moves_the_focus) return;
           W("Command2")->setFocus();
           Box("Text1").SetFocus();
         }},
        {"Text2", Event::CharTyped, CharHandler([&](std::int16_t& code) {
           seen << QStringLiteral("CharTyped Text2 %1").arg(QChar(code));
         })},
        {"Command1", Event::Click,
         [&] {
           seen << "Click Command1";
           if (!click_waits_for_ticks) return;
           // The box stands for 15 of the timer's intervals.
           form_->TimerNamed("Timer1").SetEnabled(true);
           forms::MsgBox(U"Warten");
         }},
        {"Timer1", Event::Timer,
         [&] {
           seen << "Timer Timer1";
           form_->TimerNamed("Timer1").SetEnabled(false);
         }},
    });
    boxes.Add(forms::testing::Ok([] { QVERIFY(WaitIntervals(20, 15)); }));
    QVERIFY(ShowActive());
    QTRY_COMPARE(seen, QStringList{"GotFocus Text1"});
    seen.clear();

    QWidget* target = Focused();
    for (const Key& key : keys) {
      for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QCoreApplication::postEvent(target, new QKeyEvent(type, key.key, Qt::NoModifier, key.text));
      }
    }
    QTRY_VERIFY(seen.size() >= log.size());
    QVERIFY(WaitIntervals(20, 3));  // A further event would come within moments.
    QCOMPARE(seen.join(u'|'), log.join(u'|'));
  }
};

FORMS_TEST_MAIN(TurnsTest, U"Testprogramm")
#include "turns_test.moc"
