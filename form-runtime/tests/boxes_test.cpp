// Message and input boxes, as Qt's real boxes and scripted, and the beep.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/editable_text_answers.h"
#include "forms/testing/random_run.h"
#include "forms/text.h"
#include "test_form.h"

using forms::Event;
using forms::FormTable;
using forms::testing::FocusTable;
using forms::testing::FromQString;
using forms::testing::Row;
using forms::testing::ScriptedBoxes;
using forms::testing::ShownBox;
using forms::testing::ToQString;

// Clicks Command1 on a form so that its handler opens a message or input box or beeps, then checks
// what the box showed and what the call gave back. The calls return only once their box is closed,
// so whatever works the box has to be in place before the click: a WhenModalBoxShows callback for
// Qt's real boxes, or answers queued in ScriptedBoxes. Results leave the handlers through locals
// captured by reference. The beep counter and the clipboard are shared by the whole program, so
// tests compare beep counts by difference and set the clipboard themselves before each paste.
class BoxesTest : public forms::testing::FormTest {
  Q_OBJECT

  // Opens Qt's real input box with `prompt` by a click on Command1 and lets
  // `act` work its field, which must close the box; `answer` is what
  // InputBox returned. False if the window did not become active.
  [[nodiscard]] bool AnswerInputBox(std::u32string_view prompt, std::u32string& answer,
                                    const std::function<void(QLineEdit* field)>& act) {
    Build();
    // The handler refers to `prompt` and `answer` rather than copying them, so the click that runs
    // it has to come before this function returns.
    form_->Bind({{"Command1", Event::Click, [&] { answer = forms::InputBox(prompt); }}});
    if (!ShowActive()) return false;
    forms::testing::WhenModalBoxShows([&act](QWidget* box) {
      auto* field = box->findChild<QLineEdit*>();
      // A box without a field is closed at once, since the click below would otherwise wait for
      // it. `answer` then fails the caller's comparison.
      if (field == nullptr) {
        box->close();
        return;
      }
      act(field);
    });
    // InputBox has returned by the time the click has, so callers can compare `answer` straight
    // away, without waiting.
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    return true;
  }

 private slots:
  // Qt Test runs the function of the same name without `_data` once per row. The row names tell
  // what close_by stands for: 0 is Enter, 1 Escape and 2 the close button.
  void messageBoxThroughQtsBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("has_title");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("close_by");  // A forms::testing::BoxClose.
    QTest::addColumn<QString>("shown_text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("shown_title");
    // clang-format off
    QTest::newRow("style 0, Enter") << "Hallo" << 0 << true << "Titel" << 0 << "Hallo"
                                    << int(QMessageBox::NoIcon) << "Titel";
    // Style 16 brings the critical icon, style 0 none. The blanks around this title must survive.
    QTest::newRow("style 16, Escape") << "Fehler!" << 16 << true << " Achtung " << 1 << "Fehler!"
                                      << int(QMessageBox::Critical) << " Achtung ";
    // Without a title argument the box takes the program's name, the one given to FORMS_TEST_MAIN
    // at the end.
    QTest::newRow("no title, close button") << "Text" << 0 << false << "" << 2 << "Text"
                                            << int(QMessageBox::NoIcon) << "Testprogramm";
    // Each CR becomes one LF, the last one too, so two CRs give two LFs and the closing line break
    // is not trimmed.
    QTest::newRow("CR starts a line") << "Zeile 1\rZeile 2\r" << 16 << false << "" << 0
                                      << "Zeile 1\nZeile 2\n" << int(QMessageBox::Critical)
                                      << "Testprogramm";
    // Qt may take text with tags for rich text, and it reads [*] in a window title as the place of
    // its modified sign. Both have to come out as plain characters.
    QTest::newRow("markup and mark shown as they stand")
        << "<b>fett</b> & [*]" << 0 << true << "Datei [*]" << 1 << "<b>fett</b> & [*]"
        << int(QMessageBox::NoIcon) << "Datei [*]";
    // clang-format on
  }
  void messageBoxThroughQtsBox() {
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(bool, has_title);
    QFETCH(QString, title);
    QFETCH(int, close_by);
    QFETCH(QString, shown_text);
    QFETCH(int, icon);
    QFETCH(QString, shown_title);
    Build();
    int result = 0;
    const std::u32string message = FromQString(text);
    const std::u32string box_title = FromQString(title);
    form_->Bind({{"Command1", Event::Click, [&] {
                    result = has_title ? forms::MsgBox(message, style, box_title)
                                       : forms::MsgBox(message, style);
                  }}});
    // Recording starts before the form is shown, so a GotFocus raised by showing it would be in
    // the list too.
    form_->RecordGotFocus({"Command1"});
    QVERIFY(ShowActive());

    forms::testing::RealBox seen;
    // No Qt icon has the value -1, so a box that was never read cannot pass for one with NoIcon,
    // which several rows expect.
    seen.icon = QMessageBox::Icon(-1);
    forms::testing::WhenModalBoxShows([&](QWidget* box) {
      // The box is read before it is closed, while its widgets are sure to be there.
      seen = forms::testing::ReadBox(box);
      forms::testing::CloseBox(box, forms::testing::BoxClose(close_by));
    });
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    // OK is the sole button, so Enter, Escape and the close button all have to give 1. The initial
    // 0 would show that MsgBox never returned.
    QTRY_COMPARE(result, 1);
    QVERIFY(!seen.input);
    QCOMPARE(seen.text, shown_text);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.title, shown_title);
    QCOMPARE(seen.buttons, QStringList{"OK"});
    QVERIFY(QTest::qWaitForWindowActive(Window()));
    QTRY_COMPARE(Focused(), W("Command1"));
    // Focus events still waiting are delivered first. A second GotFocus, raised as the focus came
    // back from the box, would then be in the list.
    QCoreApplication::processEvents();
    QCOMPARE(form_->got_focus, QStringList{"Command1"});  // From the click alone.
  }

  void inputBoxThroughQtsBox_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    // The same text is typed in both rows; Cancel must drop it and give an empty string.
    QTest::newRow("OK") << true << QString::fromUtf8("Hallo Welt ü");
    QTest::newRow("Abbrechen") << false << "";
  }
  void inputBoxThroughQtsBox() {
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    Build();
    // Neither row expects this value, so the empty answer of Cancel can be told from a handler
    // that never ran.
    std::u32string answer = U"unberührt";
    form_->Bind({{"Command1", Event::Click, [&] {
                    answer = forms::InputBox(U"Geben Sie den Suchtext ein:\rZweite Zeile");
                  }}});
    QVERIFY(ShowActive());

    forms::testing::RealBox seen;
    forms::testing::WhenModalBoxShows([&](QWidget* box) {
      seen = forms::testing::ReadBox(box);
      auto* field = box->findChild<QLineEdit*>();
      auto* buttons = box->findChild<QDialogButtonBox*>();
      if (!seen.input || field == nullptr || buttons == nullptr) {
        box->close();  // Some other box: closed, so that the test goes on to fail.
        return;
      }
      QTest::keyClicks(field, QStringLiteral("Hallo Welt "));
      // keyClicks finds its keys by ASCII character, so the umlaut is sent as the text of a key
      // event that names no key.
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString::fromUtf8("ü"),
                          Qt::NoModifier);
      QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                        Qt::LeftButton);
    });
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    QTRY_COMPARE(ToQString(answer), expected);
    QVERIFY(seen.input);
    QCOMPARE(seen.text, QStringLiteral("Geben Sie den Suchtext ein:\nZweite Zeile"));
    QCOMPARE(seen.title, QStringLiteral("Testprogramm"));
    // The box was read before the typing, so this checks that the field opens empty.
    QCOMPARE(seen.field, QString());
    QCOMPARE(seen.buttons, (QStringList{"OK", "Abbrechen"}));
  }

  // A paste of exactly the limit still goes in whole; one character more is refused, as
  // inputBoxRefusesPastesOverTheLimitWhole shows.
  void inputBoxTakesLongAnswers() {
    std::u32string answer;
    QVERIFY(AnswerInputBox(U"Lang:", answer, [](QLineEdit* field) {
      QGuiApplication::clipboard()->setText(
          QString(static_cast<qsizetype>(forms::kSingleLinePasteLimit), u'x'));
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      QTest::keyClick(field, Qt::Key_Return);
    }));
    QCOMPARE(answer.size(), forms::kSingleLinePasteLimit);
  }

  void inputBoxJoinsPastedLinesWithABlank() {
    std::u32string answer;
    QVERIFY(AnswerInputBox(U"Suche:", answer, [](QLineEdit* field) {
      QGuiApplication::clipboard()->setText(QStringLiteral("Essen\nund"));
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      // A line separator arriving as a key's text adds nothing, neither itself nor a blank: the
      // answer ends with "und".
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(QChar::LineSeparator),
                          Qt::NoModifier);
      QTest::keyClick(field, Qt::Key_Return);
    }));
    QVERIFY(answer == U"Essen und");
  }

  void inputBoxRefusesPastesOverTheLimitWhole() {
    // One character more than the field may then hold.
    const QString too_long(static_cast<qsizetype>(forms::kSingleLinePasteLimit) - 5, u'y');
    const int beeps = forms::testing::BeepCount();
    QString after_refused_paste;
    std::u32string answer;
    QVERIFY(AnswerInputBox(U"Lang:", answer, [&](QLineEdit* field) {
      // Six characters, so the paste would make 6 + (limit - 5) = limit + 1.
      QTest::keyClicks(field, QStringLiteral("bleibt"));
      QGuiApplication::clipboard()->setText(too_long);
      // Ctrl+V and Shift+Insert both paste, and both must be refused. Each refusal beeps once,
      // which makes the two beeps counted below.
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
      after_refused_paste = field->text();
      // Over a selection, the same paste leaves few enough.
      QTest::keyClick(field, Qt::Key_Home, Qt::ShiftModifier);
      // The six selected characters give way to the paste, so limit - 5 are left and no third beep
      // comes.
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      QTest::keyClick(field, Qt::Key_Return);
    }));
    QCOMPARE(after_refused_paste, QStringLiteral("bleibt"));
    QCOMPARE(forms::testing::BeepCount() - beeps, 2);
    // A refused paste leaves the clipboard as it was, neither emptied nor shortened.
    QCOMPARE(QGuiApplication::clipboard()->text(), too_long);
    QCOMPARE(answer.size(), forms::kSingleLinePasteLimit - 5);
  }

  // Typing and input-method commits stop at the same limit as pastes.
  void inputBoxFieldStopsTypingAtTheLimit() {
    // The emoji takes two UTF-16 units in a QString but is one character in the answer. The text
    // thus has limit units but limit - 1 characters, and there is room for one more only if the
    // field counts characters.
    const QString one_short =
        QString::fromUcs4(U"\U0001F600") +
        QString(static_cast<qsizetype>(forms::kSingleLinePasteLimit) - 2, u'x');
    const int beeps = forms::testing::BeepCount();
    int beeps_after_commit = 0;
    std::u32string answer;
    QVERIFY(AnswerInputBox(U"Lang:", answer, [&](QLineEdit* field) {
      QGuiApplication::clipboard()->setText(one_short);
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      QInputMethodEvent commit;
      // Two characters where one fits: limit - 1 + 2 is over the limit, so the commit is refused
      // whole, with one beep, rather than cut to "a".
      commit.setCommitString(QStringLiteral("ab"));
      QCoreApplication::sendEvent(field, &commit);
      beeps_after_commit = forms::testing::BeepCount() - beeps;
      // The y takes the last free place; the z finds none and gives the second beep.
      QTest::keyClicks(field, QStringLiteral("yz"));
      QTest::keyClick(field, Qt::Key_Return);
    }));
    QCOMPARE(beeps_after_commit, 1);
    QCOMPARE(forms::testing::BeepCount() - beeps, 2);
    QVERIFY(answer == FromQString(one_short) + U"y");
  }

  // Edits from outside the program, as a screen reader makes them, meet the
  // same limit as pastes, with the field's lines joined, and are answered
  // with whether they went in.
  void inputBoxFieldHoldsOutsideEditsToItsLimit() {
    const int limit = static_cast<int>(forms::kSingleLinePasteLimit);
    const int beeps = forms::testing::BeepCount();
    QList<std::optional<bool>> answers;
    QStringList texts;
    std::u32string answer;
    QVERIFY(AnswerInputBox(U"Lang:", answer, [&](QLineEdit* field) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
      // Records after each edit both the reply and the field's text, so a refused edit is seen to
      // leave the text alone.
      const auto edit = [&](const char* method, const QVariantList& arguments) {
        answers << forms::internal::AnswerEditableText(accessible, QString::fromLatin1(method),
                                                       arguments);
        texts << field->text();
      };
      // One character over the limit, so it is refused and the field stays empty.
      edit("SetTextContents", {QString(limit + 1, u'x')});
      edit("SetTextContents", {QStringLiteral("Essen\nund")});
      // The field holds nine characters, "Essen und", so limit - 8 more would make limit + 1. The
      // next edit, one shorter, fills it exactly to the limit.
      edit("InsertText", {9, QString(limit - 8, u'y'), -1});
      edit("InsertText", {9, QString(limit - 9, u'y'), -1});
      QTest::keyClick(field, Qt::Key_Return);
    }));
    const QString full = QStringLiteral("Essen und") + QString(limit - 9, u'y');
    QCOMPARE(answers, (QList<std::optional<bool>>{false, true, false, true}));
    QCOMPARE(texts, (QStringList{"", "Essen und", "Essen und", full}));
    // One beep for each of the two refused edits.
    QCOMPARE(forms::testing::BeepCount() - beeps, 2);
    QCOMPARE(ToQString(answer), full);
  }

  void textBoxMenusAreGermanAndKeepMaxLength() {
    FormTable table = FocusTable();
    Row(table, "Text1").text = U"ab";
    // Two of the three places are taken. Pasting "xy" and then "x" may therefore add one x at
    // most, and both boxes must end as "abx".
    Row(table, "Text1").max_length = 3;
    Row(table, "Text2").text = U"ab";
    Row(table, "Text2").max_length = 3;
    Build(table);
    QVERIFY(ShowActive());
    const auto paste_action = [](QMenu* menu) -> QAction* {
      for (QAction* action : menu->actions()) {
        // Qt marks the shortcut letter with & and may put the key sequence behind the name, so the
        // mark is removed and the word is looked for within the text. text() returns a copy, so
        // the action keeps its own.
        if (action->text().remove(u'&').contains(QStringLiteral("Einfügen"))) return action;
      }
      return nullptr;
    };

    // The single-line box's own menu, opened as the user opens it.
    QVERIFY(FocusBox("Text1"));
    PressEnd();
    for (const QString& clipboard : {QStringLiteral("xy"), QStringLiteral("x")}) {
      QGuiApplication::clipboard()->setText(clipboard);
      QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              W("Text1")->mapToGlobal(QPoint(5, 5)));
      QCoreApplication::sendEvent(W("Text1"), &event);
      QMenu* menu = nullptr;
      QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
      QAction* paste = paste_action(menu);
      QVERIFY2(paste != nullptr, "no German paste action in the menu");
      paste->trigger();
      // Triggering the action does not close the menu. It is closed and waited for, so that the
      // next turn cannot find this one still open.
      menu->close();
      QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    }
    QCOMPARE(TextOf("Text1"), QStringLiteral("abx"));

    QVERIFY(FocusBox("Text2"));
    PressEnd();
    for (const QString& clipboard : {QStringLiteral("xy"), QStringLiteral("x")}) {
      // The clipboard is filled before the menu is made, because Qt decides then whether paste is
      // enabled, and triggering a disabled action does nothing.
      QGuiApplication::clipboard()->setText(clipboard);
      // The caller owns the menu that createStandardContextMenu returns. It is never shown here;
      // its action is triggered directly.
      std::unique_ptr<QMenu> menu(Memo("Text2")->createStandardContextMenu());
      QAction* paste = paste_action(menu.get());
      QVERIFY2(paste != nullptr, "no German paste action in the menu");
      paste->trigger();
    }
    QCOMPARE(TextOf("Text2"), QStringLiteral("abx"));
  }

  void scriptedBoxesRecordWhatTheyShowed() {
    Build();
    form_->RecordCharTyped("Text1");
    int clicks_meanwhile = 0;
    form_->Bind({{"Command2", Event::Click, [&] { ++clicks_meanwhile; }}});
    QList<int> open_meanwhile;
    // Answers are used up in the order they were added, one per box. There are five for seven
    // calls, so the last InputBox and the last MsgBox find none.
    ScriptedBoxes boxes;
    boxes.Add(forms::testing::Ok([&] {
      open_meanwhile << boxes.OpenNow();
      // While the box is open, a key, a committed text and a click are all aimed at the form. None
      // may get through: Text1 stays empty, no code is recorded and Command2's handler does not
      // run.
      QTest::keyClick(W("Text1"), Qt::Key_Z);
      Commit(QStringLiteral("y"));
      QTest::mouseClick(W("Command2"), Qt::LeftButton);
    }));
    boxes.Add(forms::testing::Ok());
    boxes.Add(forms::testing::Typed(U"Wert"));
    boxes.Add(forms::testing::Cancel());
    // This answer meets an input box: OK with nothing typed gives an empty string, as Cancel does.
    boxes.Add(forms::testing::Ok());
    std::vector<std::u32string> answers;
    std::vector<int> results;
    form_->Bind({{"Command1", Event::Click, [&] {
                    results.push_back(forms::MsgBox(U"Nachricht\rzweite Zeile", 16, U"Titel"));
                    results.push_back(forms::MsgBox(U"Ohne Titel"));
                    answers.push_back(forms::InputBox(U"Eingabe:"));
                    answers.push_back(forms::InputBox(U"Noch einmal:"));
                    answers.push_back(forms::InputBox(U"Leer bestätigt:"));
                    answers.push_back(forms::InputBox(U"Unbeantwortet:"));
                    results.push_back(forms::MsgBox(U"Auch unbeantwortet", 0, U"Ende"));
                  }}});
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text1"));
    QTest::mouseClick(W("Command1"), Qt::LeftButton);

    QCOMPARE(open_meanwhile, QList<int>{1});
    QCOMPARE(boxes.OpenNow(), 0);
    QCOMPARE(form_->codes, QList<int>{});
    QCOMPARE(TextOf("Text1"), QString());
    QCOMPARE(clicks_meanwhile, 0);

    QCOMPARE(results, (std::vector<int>{1, 1, 1}));
    // The last, empty answer comes from the box that found no answer. An unanswered MsgBox gives
    // 1, as the results above show.
    QVERIFY(answers == (std::vector<std::u32string>{U"Wert", U"", U"", U""}));
    QCOMPARE(boxes.Unanswered(), 2);
    const std::vector<ShownBox>& shown = boxes.Shown();
    QCOMPARE(shown.size(), 7u);
    // A failed check returns from this lambda alone, so the later calls still run; Qt Test counts
    // the test as failed all the same.
    const auto check = [&](int i, ShownBox::Kind kind, const char32_t* text, int style,
                           const char32_t* title) {
      QVERIFY2(shown[i].kind == kind, qPrintable(QString::number(i)));
      QCOMPARE(ToQString(shown[i].text), ToQString(text));
      QCOMPARE(shown[i].style, style);
      QCOMPARE(ToQString(shown[i].title), ToQString(title));
    };
    // The record holds the text as the program passed it, with its CR, while Qt's real box shows a
    // LF there.
    check(0, ShownBox::Kind::Message, U"Nachricht\rzweite Zeile", 16, U"Titel");
    check(1, ShownBox::Kind::Message, U"Ohne Titel", 0, U"Testprogramm");
    check(2, ShownBox::Kind::Input, U"Eingabe:", 0, U"Testprogramm");
    check(3, ShownBox::Kind::Input, U"Noch einmal:", 0, U"Testprogramm");
    check(5, ShownBox::Kind::Input, U"Unbeantwortet:", 0, U"Testprogramm");
    check(6, ShownBox::Kind::Message, U"Auch unbeantwortet", 0, U"Ende");

    // Once the boxes are closed, input reaches the form again.
    QVERIFY(FocusBox("Text1"));
    Type("a");
    // 97 is the code of "a". Being the only one, it also shows that the earlier keys were dropped,
    // not held back until the boxes closed.
    QCOMPARE(form_->codes, QList<int>{97});
    QTest::mouseClick(W("Command2"), Qt::LeftButton);
    QCOMPARE(clicks_meanwhile, 1);
  }

  void beepCounts() {
    Build();
    form_->Bind({{"Command1", Event::Click, [] {
                    forms::Beep();
                    forms::Beep();
                  }}});
    QVERIFY(ShowActive());
    const int before = forms::testing::BeepCount();
    forms::Beep();
    QCOMPARE(forms::testing::BeepCount(), before + 1);
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    // One beep from the direct call and two from the handler: before + 1 + 2.
    QCOMPARE(forms::testing::BeepCount(), before + 3);
  }
};

// "Testprogramm" is the title the tests expect on boxes opened without one. The class has Q_OBJECT
// in a .cpp file, so its moc output is included after it.
FORMS_TEST_MAIN(BoxesTest, U"Testprogramm")
#include "boxes_test.moc"
