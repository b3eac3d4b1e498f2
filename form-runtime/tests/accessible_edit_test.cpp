// Edits that a screen reader, or any other client outside the program, makes
// through a text box's accessible interface: each is taken as a paste of its
// text over the range it replaces, so MaxLength, the boxes' limits and the
// single-line box's joined lines hold for it, and a refused edit leaves the
// box as it was and beeps. The calls of AT-SPI's EditableText are answered
// with whether the edit went in.

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QLineEdit>
#include <string>

#include "controls/editable_text_answers.h"
#include "forms/boxes.h"
#include "test_form.h"

using forms::FormTable;
using forms::internal::AnswerEditableText;
using forms::testing::FocusTable;
using forms::testing::FromQString;
using forms::testing::Row;

namespace {

// Qt keeps the interface in its cache and owns it; callers must not delete it.
QAccessibleInterface* AccessibleOf(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget);
}

}  // namespace

// Two ways in are tested: the toolkit's editable text interface, and AnswerEditableText with a
// method name and arguments. The accessible interface counts a line break as one character while
// the box holds it as two, CR and LF, so offsets and expected texts in the rows below follow
// different counts.
class AccessibleEditTest : public forms::testing::FormTest {
  Q_OBJECT

  // Shows the window with the box `name` of that MaxLength holding `text`.
  [[nodiscard]] bool ShowBoxHolding(const QByteArray& name, int max_length, const QString& text) {
    FormTable table = FocusTable();
    // MaxLength must be in the table before the form is built from it.
    Row(table, name.toStdString()).max_length = max_length;
    Build(table);
    if (!ShowActive()) return false;
    // The program's own SetText is not held to MaxLength, so rows can start with a box that is
    // already too full.
    Box(name).SetText(FromQString(text));
    return true;
  }

 private slots:
  void editsKeepTheBoxesRules_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max_length");
    QTest::addColumn<int>("from");  // The replaced range, in the interface's offsets.
    QTest::addColumn<int>("to");    // -1: the end of the text, as setTextContents does.
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");
    // Holds two kinds of break, a newline and the Unicode line separator U+2028; both must be
    // treated as line ends.
    const QString breaks = QStringLiteral("ab\ncd\u2028ef");
    // clang-format off
    QTest::newRow("insert fits") << "Text1" << "1234" << 6 << 4 << 4 << "56" << "123456" << 0;
    // 4 + 3 = 7 characters exceed 6. The edit is refused whole, not cut to the two characters that
    // would fit.
    QTest::newRow("insert past MaxLength") << "Text1" << "1234" << 6 << 0 << 0 << "abc"
                                           << "1234" << 1;
    // The old text has 16 characters, itself over the 12 allowed, and still survives the refusal
    // unchanged.
    QTest::newRow("replace all past MaxLength") << "Text2" << "  Text \r\nFenster" << 12 << 0
                                                << -1 << QString(62, 'A') << "  Text \r\nFenster"
                                                << 1;
    QTest::newRow("replace all within MaxLength") << "Text2" << "  Text \r\nFenster" << 12 << 0
                                                  << -1 << "kurz" << "kurz" << 0;
    // In a single-line box each break becomes a blank, so the insertion is "ab cd ef". A
    // max_length of 0 sets no limit of its own.
    QTest::newRow("single-line: lines joined") << "Text1" << "12345 DM" << 0 << 0 << 0 << breaks
                                               << "ab cd ef12345 DM" << 0;
    // Joined, the lines are 8 characters; with the 2 in the box that makes 10, one more than 9.
    QTest::newRow("single-line: joined lines past MaxLength")
        << "Text1" << "12" << 9 << 0 << 0 << breaks << "12" << 1;
    // Breaks with no text around them leave nothing to insert. That is no refusal, so there is no
    // beep.
    QTest::newRow("single-line: only breaks insert nothing") << "Text1" << "12" << 0 << 1 << 1
                                                             << "\n\n" << "12" << 0;
    // The break is stored as CR and LF, so 4 + 2 = 6 exceeds 5, although the interface would count
    // only 5 characters.
    QTest::newRow("multi-line: a break counts two") << "Text2" << "abcd" << 5 << 4 << 4 << "\n"
                                                    << "abcd" << 1;
    // A multi-line box keeps the breaks, and both kinds are stored as CR LF.
    QTest::newRow("multi-line: breaks as the box holds them") << "Text2" << "a" << 0 << 1 << 1
                                                              << breaks
                                                              << "aab\r\ncd\r\nef" << 0;
    // With no MaxLength the box's own limit still applies; one character more than it is refused.
    QTest::newRow("single-line limit") << "Text1" << "" << 0 << 0 << 0
                                       << QString(forms::kSingleLinePasteLimit + 1, 'x') << ""
                                       << 1;
    // The limit covers the resulting text, not just the insertion: 1 held plus limit - 1 inserted
    // reaches it exactly and is accepted.
    QTest::newRow("single-line limit reached") << "Text1" << "x" << 0 << 1 << 1
                                               << QString(forms::kSingleLinePasteLimit - 1, 'x')
                                               << QString(forms::kSingleLinePasteLimit, 'x') << 0;
    QTest::newRow("multi-line limit") << "Text2" << "abc" << 0 << 0 << -1
                                      << QString(forms::kPasteLimit + 4, 'A') << "abc" << 1;
    // Removing "bc" leaves 6 characters, still over 5, yet it is accepted: an edit that only
    // shortens the text must work in an overlong box.
    QTest::newRow("delete from an overlong box") << "Text1" << "abcdefgh" << 5 << 1 << 3 << ""
                                                 << "adefgh" << 0;
    // The counterpart: the box holds 8 of 5 allowed characters, so even one more is refused.
    QTest::newRow("insert into an overlong box") << "Text1" << "abcdefgh" << 5 << 1 << 1 << "x"
                                                 << "abcdefgh" << 1;
    // Range 2 to 3 is the whole break in the interface's count, so CR and LF must go together,
    // leaving no stray half.
    QTest::newRow("multi-line: delete a break") << "Text2" << "ab\r\ncd" << 5 << 2 << 3 << ""
                                                << "abcd" << 0;
    // clang-format on
  }
  void editsKeepTheBoxesRules() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, max_length);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, inserted);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    const QByteArray name = box.toLatin1();
    QVERIFY(ShowBoxHolding(name, max_length, text));
    // Both the box and the form record CharTyped, so a key event reported at either level would
    // show up in codes.
    form_->RecordCharTyped(name.toStdString());
    form_->RecordCharTyped(FocusTable().name);
    QAccessibleInterface* accessible = AccessibleOf(W(name));
    QVERIFY(accessible != nullptr);
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QVERIFY(editable != nullptr);
    // Resolved only now, when the box holds its text; the count is the interface's, with one per
    // break.
    if (to < 0) to = accessible->textInterface()->characterCount();
    // The beep count runs on across tests, so only the difference is compared.
    const int beeps_before = forms::testing::BeepCount();
    editable->replaceText(from, to, inserted);
    QCOMPARE(TextOf(name), expected);
    QCOMPARE(forms::testing::BeepCount() - beeps_before, beeps);
    // An edit from outside is no key: no CharTyped.
    QCOMPARE(form_->codes, QList<int>());
    // What the screen reader reads back is the box's text.
    QCOMPARE(accessible->text(QAccessible::Value),
             QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }

  // Every way in: insertText, deleteText, replaceText and setting the value.
  void everyEditGoesThroughTheCheck() {
    FormTable table = FocusTable();
    Row(table, "Text2").max_length = 6;
    Build(table);
    QVERIFY(ShowActive());
    Box("Text2").SetText(U"abcd");
    QAccessibleInterface* accessible = AccessibleOf(W("Text2"));
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    const int beeps_before = forms::testing::BeepCount();
    // 4 + 3 = 7 characters exceed 6: refused, with the first beep.
    editable->insertText(4, QStringLiteral("xyz"));
    QCOMPARE(TextOf("Text2"), QStringLiteral("abcd"));
    // Setting the value replaces everything, so only the new text's 7 characters count; they too
    // are over 6, giving the second beep.
    accessible->setText(QAccessible::Value, QStringLiteral("1234567"));
    QCOMPARE(TextOf("Text2"), QStringLiteral("abcd"));
    QCOMPARE(forms::testing::BeepCount() - beeps_before, 2);
    // 4 + 2 = 6 just fits. The deletion after it takes "abx" and leaves "ycd".
    editable->insertText(2, QStringLiteral("xy"));
    QCOMPARE(TextOf("Text2"), QStringLiteral("abxycd"));
    editable->deleteText(0, 3);
    QCOMPARE(TextOf("Text2"), QStringLiteral("ycd"));
    accessible->setText(QAccessible::Value, QStringLiteral("neu"));
    QCOMPARE(TextOf("Text2"), QStringLiteral("neu"));
    // Still the two beeps from the refusals; the three accepted edits added none.
    QCOMPARE(forms::testing::BeepCount() - beeps_before, 2);
    // The program's own text is still shown whole.
    Box("Text2").SetText(U"länger als sechs");
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("länger als sechs"));
  }

  void editableTextCallsAnswerWhetherTheEditWentIn_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max_length");
    QTest::addColumn<QString>("clipboard");  // Empty: a clipboard without data.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("clipboard_after");
    // One character outside the Basic Multilingual Plane, which a QString stores as two UTF-16
    // units.
    const QString smiley = QString::fromUcs4(U"\U0001F600");
    // Most rows start with this on the clipboard, so an edit that touched the clipboard by mistake
    // would be noticed.
    const QString x = QStringLiteral("x");
    // clang-format off
    QTest::newRow("insert") << "Text1" << "1234" << 6 << x << "InsertText"
                            << QVariantList{4, "56", 2} << true << "123456" << 0 << x;
    QTest::newRow("insert past MaxLength") << "Text1" << "1234" << 6 << x << "InsertText"
                                           << QVariantList{0, "abc", 3} << false << "1234" << 1
                                           << x;
    // The arguments are position, text and length. A length of 10 for "xy" is capped at the 2
    // characters there are.
    QTest::newRow("insert: a length past the text adds nothing")
        << "Text2" << "ab" << 0 << x << "InsertText" << QVariantList{1, "xy", 10} << true
        << "axyb" << 0 << x;
    // The length counts characters, not UTF-16 units. A length of 1 taken as units would cut the
    // smiley in half and insert a lone surrogate.
    QTest::newRow("insert: a shorter length takes the first characters whole")
        << "Text2" << "ab" << 0 << x << "InsertText" << QVariantList{0, smiley + "yz", 1}
        << true << smiley + "ab" << 0 << x;
    QTest::newRow("insert: a negative length takes the whole text")
        << "Text2" << "ab" << 0 << x << "InsertText" << QVariantList{2, "yz", -1} << true
        << "abyz" << 0 << x;
    QTest::newRow("set contents past MaxLength")
        << "Text2" << "  Text \r\nFenster" << 12 << x << "SetTextContents"
        << QVariantList{QString(62, 'A')} << false << "  Text \r\nFenster" << 1 << x;
    // The new text counts 4 + 2 + 3 = 9 with its break as two, within the 12 allowed.
    QTest::newRow("set contents") << "Text2" << "  Text \r\nFenster" << 12 << x
                                  << "SetTextContents" << QVariantList{"kurz\nund"} << true
                                  << "kurz\r\nund" << 0 << x;
    // The end offset is exclusive: 1 to 3 removes "bc" from "abcd".
    QTest::newRow("delete") << "Text1" << "abcd" << 0 << x << "DeleteText" << QVariantList{1, 3}
                            << true << "ad" << 0 << x;
    // Offsets 1 to 4 cover b, the break and c. The clipboard receives the break as a plain
    // newline, not as the CR LF of the box.
    QTest::newRow("cut") << "Text2" << "ab\r\ncd" << 0 << x << "CutText" << QVariantList{1, 4}
                         << true << "ad" << 0 << "b\nc";
    // An empty range succeeds without replacing what the clipboard held.
    QTest::newRow("cut of nothing keeps the clipboard") << "Text1" << "abcd" << 0 << x
                                                        << "CutText" << QVariantList{2, 2}
                                                        << true << "abcd" << 0 << x;
    QTest::newRow("copy") << "Text2" << "ab\r\ncd" << 0 << x << "CopyText"
                          << QVariantList{1, 4} << true << "ab\r\ncd" << 0 << "b\nc";
    // The break is joined for the box only; the clipboard keeps its two lines.
    QTest::newRow("paste: lines joined") << "Text1" << "12" << 0 << "x\ny" << "PasteText"
                                         << QVariantList{1} << true << "1x y2" << 0 << "x\ny";
    // 2 + 2 = 4 characters exceed 3, so a paste is refused with a beep like any other edit.
    QTest::newRow("paste past MaxLength") << "Text1" << "12" << 3 << "xy" << "PasteText"
                                          << QVariantList{0} << false << "12" << 1 << "xy";
    // There is nothing to paste, so the answer is false, but no rule was broken and nothing beeps.
    QTest::newRow("paste from an empty clipboard") << "Text1" << "12" << 0 << "" << "PasteText"
                                                   << QVariantList{0} << false << "12" << 0
                                                   << "";
    // The position comes as a string. It is not converted: the call is answered with false, and
    // the box stays as it was, without a beep.
    QTest::newRow("arguments of the wrong kind") << "Text1" << "12" << 0 << x << "InsertText"
                                                 << QVariantList{"0", "y", 1} << false << "12"
                                                 << 0 << x;
    // DeleteText needs a start and an end; with one of them missing nothing is deleted.
    QTest::newRow("too few arguments") << "Text1" << "12" << 0 << x << "DeleteText"
                                       << QVariantList{0} << false << "12" << 0 << x;
    // clang-format on
  }
  void editableTextCallsAnswerWhetherTheEditWentIn() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, max_length);
    QFETCH(QString, clipboard);
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(bool, answer);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    QFETCH(QString, clipboard_after);
    const QByteArray name = box.toLatin1();
    QVERIFY(ShowBoxHolding(name, max_length, text));
    // clear() leaves the clipboard without data, which is not the same as holding an empty text.
    if (clipboard.isEmpty()) {
      QGuiApplication::clipboard()->clear();
    } else {
      QGuiApplication::clipboard()->setText(clipboard);
    }
    const int beeps_before = forms::testing::BeepCount();
    // The result is an optional: false means the edit was refused, no value means the call was
    // left to the toolkit. Comparing with a filled optional tells the two apart.
    QCOMPARE(AnswerEditableText(AccessibleOf(W(name)), method, arguments), std::optional(answer));
    QCOMPARE(TextOf(name), expected);
    QCOMPARE(forms::testing::BeepCount() - beeps_before, beeps);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard_after);
  }

  // Calls on other objects, and calls that change nothing in a box, are the
  // toolkit's to answer.
  void otherCallsAreLeftToTheToolkit() {
    Build();
    QVERIFY(ShowActive());
    QLineEdit plain;
    // The negation holds only for an optional without a value; an answer of false would fail here.
    // A plain QLineEdit is no box of the runtime, so its text must also stay untouched.
    QVERIFY(!AnswerEditableText(AccessibleOf(&plain), QStringLiteral("InsertText"),
                                {0, QStringLiteral("x"), 1}));
    QVERIFY(!AnswerEditableText(nullptr, QStringLiteral("DeleteText"), {0, 1}));
    QVERIFY(!AnswerEditableText(AccessibleOf(W("Text1")), QString(), {}));
    QCOMPARE(plain.text(), QString());
  }

  // The interface reads text, caret and selection as the box holds them.
  void readsTextCaretAndSelection() {
    Build();
    QVERIFY(ShowActive());
    Box("Text2").SetText(U"ab\r\ncd");
    Box("Text2").SetSelStart(1);
    // In the box's count, 3 characters from 1 are b, CR and LF. The interface sees the same
    // selection as 1 to 3, just b and the break.
    Box("Text2").SetSelLength(3);
    QAccessibleTextInterface* text = AccessibleOf(W("Text2"))->textInterface();
    // The box holds 6 characters; the break counts once here, which makes 5.
    QCOMPARE(text->characterCount(), 5);
    QCOMPARE(text->text(0, -1), QStringLiteral("ab\ncd"));
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 3);
    QCOMPARE(text->cursorPosition(), 3);
    // Given backwards, from 4 to 1, the selection still starts at 1 in the box. It spans b, CR, LF
    // and c, hence a length of 4 where the interface counts 3.
    text->setSelection(0, 4, 1);
    QCOMPARE(Box("Text2").SelStart(), 1);
    QCOMPARE(Box("Text2").SelLength(), 4);
    // Moving the caret drops the selection. Position 2 lies before the break, where both counts
    // still agree.
    text->setCursorPosition(2);
    QCOMPARE(Box("Text2").SelStart(), 2);
    QCOMPARE(text->selectionCount(), 0);
  }
};

// The test class is declared in a source file with Q_OBJECT, so its .moc file has to be included
// after it.
FORMS_TEST_MAIN(AccessibleEditTest, U"Testprogramm")
#include "accessible_edit_test.moc"
