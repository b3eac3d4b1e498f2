// MaxLength and the paste limit: typing, pasting and dropping keep them.

#include <QClipboard>
#include <QImage>
#include <algorithm>
#include <limits>
#include <string>

#include "forms/text.h"
#include "test_form.h"

using forms::FormTable;
using forms::testing::FocusTable;
using forms::testing::FromQString;
using forms::testing::Row;

namespace {

// Test data: the single-line box Text1 and the multi-line box Text2.
void BothBoxes() {
  // Qt Test runs a test slot once for each row its data slot adds, so a slot whose data comes from
  // here runs twice, fetching "box" as the name under which it looks up the table row, the widget
  // and the box object.
  QTest::addColumn<QString>("box");
  QTest::newRow("single-line") << "Text1";
  QTest::newRow("multi-line") << "Text2";
}

// The same, each with the most the user may leave in it.
void BothBoxesWithTheirLimits() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<int>("limit");
  // Qt Test checks a value's type against the type its column was declared with, both when the row
  // is filled and when QFETCH reads it. The casts keep the limits matching the int column.
  QTest::newRow("single-line") << "Text1" << static_cast<int>(forms::kSingleLinePasteLimit);
  QTest::newRow("multi-line") << "Text2" << static_cast<int>(forms::kPasteLimit);
}

}  // namespace

// Most tests here fill in a FormTable, build and show the form, focus a box, act on it as a user
// would and then compare its text and the beeps. Length is counted as the box's Text() holds it, a
// line break being "\r\n" and so two. Two caps are tried: a row's max_length, where 0 sets no cap
// of its own, and the built-in paste limits. An insertion that would pass a cap goes in not at
// all, while text set by code or by the table may be longer.
class MaxLengthTest : public forms::testing::FormTest {
  Q_OBJECT

 private slots:
  // In the keys column "\b" is Backspace, "\x7f" is Delete and "\r" is Enter. An insertion is
  // judged by the length it would leave, the old length less the selection plus the new text. Keys
  // that only delete are taken even when the text stays above max_length.
  void typingKeepsMaxLength_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max_length");
    QTest::addColumn<int>("sel_start");
    QTest::addColumn<int>("sel_length");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");  // One for each key refused.
    // clang-format off
    QTest::newRow("fits") << "Text1" << "abcd" << 5 << 4 << 0 << "e" << "abcde" << 0;
    QTest::newRow("one too many") << "Text1" << "abcde" << 5 << 5 << 0 << "f" << "abcde" << 1;
    // Two places are free, so d and e go in, and f and g are refused one by one, with a beep for
    // each.
    QTest::newRow("fills up, then refuses") << "Text1" << "abc" << 5 << 3 << 0 << "defg" << "abcde"
                                            << 2;
    QTest::newRow("replaces a selection") << "Text1" << "abcde" << 5 << 1 << 2 << "x" << "axde" << 0;
    QTest::newRow("backspace in a full box") << "Text1" << "abcde" << 5 << 5 << 0 << "\b" << "abcd"
                                             << 0;
    QTest::newRow("overlong: backspace") << "Text1" << "abcdefgh" << 5 << 8 << 0 << "\b\b"
                                         << "abcdef" << 0;
    QTest::newRow("overlong: delete") << "Text1" << "abcdefgh" << 5 << 0 << 0 << "\x7f"
                                      << "bcdefgh" << 0;
    QTest::newRow("overlong: typing refused") << "Text1" << "abcdefgh" << 5 << 8 << 0 << "x"
                                              << "abcdefgh" << 1;
    // Replacing two of eight characters by one would leave 7, still over 5, so the key is refused
    // and the selected text stays. In the next row 8 - 4 + 1 = 5, which just fits.
    QTest::newRow("overlong: replacing too little") << "Text1" << "abcdefgh" << 5 << 0 << 2 << "x"
                                                    << "abcdefgh" << 1;
    QTest::newRow("overlong: replacing enough") << "Text1" << "abcdefgh" << 5 << 0 << 4 << "x"
                                                << "xefgh" << 0;
    QTest::newRow("multi-line: Enter fits") << "Text2" << "abc" << 5 << 3 << 0 << "\r"
                                            << "abc\r\n" << 0;
    QTest::newRow("multi-line: Enter counts two") << "Text2" << "abcd" << 5 << 4 << 0 << "\r"
                                                  << "abcd" << 1;
    // The break takes two places, so the text is already 4 long: c makes it 5 and d is refused.
    QTest::newRow("multi-line: letters") << "Text2" << "a\r\nb" << 5 << 4 << 0 << "cd"
                                         << "a\r\nbc" << 1;
    // Offset 4 lies just behind the break, after a, b, CR and LF. One Backspace there must take
    // both characters of the break, never leaving half of it.
    QTest::newRow("multi-line: backspace over a break") << "Text2" << "ab\r\ncd" << 5 << 4 << 0
                                                        << "\b" << "abcd" << 0;
    QTest::newRow("multi-line: Enter over a selection") << "Text2" << "abcde" << 5 << 1 << 2
                                                        << "\r" << "a\r\nde" << 0;
    QTest::newRow("multi-line: a typed separator counts two")
        << "Text2" << "abcd" << 5 << 4 << 0 << QString(QChar::LineSeparator) << "abcd" << 1;
    QTest::newRow("multi-line: a typed separator is a break")
        << "Text2" << "abc" << 5 << 3 << 0 << QString(QChar::LineSeparator) << "abc\r\n" << 0;
    // With max_length 0 nothing is refused for its length, so the unchanged text shows that a
    // single-line box drops these four characters as they are typed. It does so without a beep,
    // since that is no refusal for lack of room.
    QTest::newRow("single-line: a typed separator types nothing")
        << "Text1" << "ab" << 0 << 2 << 0 << QStringLiteral("\u2028\u2029\uFDD0\uFDD1") << "ab"
        << 0;
    // clang-format on
  }
  void typingKeepsMaxLength() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, max_length);
    QFETCH(int, sel_start);
    QFETCH(int, sel_length);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    const QByteArray name = box.toLatin1();
    FormTable table = FocusTable();
    Row(table, name.toStdString()).max_length = max_length;
    Build(table);
    QVERIFY(ShowActive());
    // The text is set by code after the form is built, and the comparison that follows makes sure
    // the overlong rows really start out overlong. If SetText cut the text to max_length, those
    // rows would test an ordinary full box instead.
    Box(name).SetText(FromQString(text));
    QCOMPARE(TextOf(name), text);
    QVERIFY(FocusBox(name));
    Box(name).SetSelStart(sel_start);
    Box(name).SetSelLength(sel_length);
    // BeepCount runs on through the whole program, so only the difference from here on belongs to
    // the keys typed below.
    const int beeps_before = forms::testing::BeepCount();
    Type(keys);
    QCOMPARE(TextOf(name), expected);
    QCOMPARE(forms::testing::BeepCount() - beeps_before, beeps);
  }

  void tableTextLongerThanMaxLengthShowsWhole_data() { BothBoxes(); }
  // Here the long text comes from the table rather than from SetText. Both samples are 16
  // characters long against a max_length of 4, so after one Backspace 15 remain: the deletion is
  // taken, yet the x is still refused.
  void tableTextLongerThanMaxLengthShowsWhole() {
    QFETCH(QString, box);
    const QByteArray name = box.toLatin1();
    const QString text =
        box == "Text2" ? QStringLiteral("  Text \r\nFenster") : QStringLiteral("12345 DM Fenster");
    FormTable table = FocusTable();
    Row(table, name.toStdString()).text = FromQString(text);
    Row(table, name.toStdString()).max_length = 4;
    Build(table);
    QVERIFY(ShowActive());
    QCOMPARE(TextOf(name), text);
    // Shown gives a line break as a single "\n", whereas TextOf gives "\r\n", so the expected text
    // is converted before it is compared.
    QCOMPARE(Shown(name), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QVERIFY(FocusBox(name));
    PressEnd();
    Type("\b");
    QVERIFY(TextOf(name).endsWith(QStringLiteral("Fenste")));
    Type("x");
    QVERIFY(TextOf(name).endsWith(QStringLiteral("Fenste")));
  }

  // The clipboard text is first turned into what the box would hold, and only that is counted. In
  // a multi-line box a break of whatever kind becomes "\r\n"; in a single-line box a run of breaks
  // becomes one blank, and breaks at either end vanish.
  void pasteKeepsMaxLength_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max_length");
    QTest::addColumn<bool>("select_all");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");
    const QString separators = QStringLiteral("\u2028\u2029\uFDD0\uFDD1");
    // clang-format off
    QTest::newRow("fits") << "Text1" << "abc" << 5 << false << "xy" << "abcxy" << 0;
    // 3 + 3 = 6 is one over the limit. The paste is not cut to the two characters that would fit,
    // and the whole refusal gives one beep, not one for each character.
    QTest::newRow("refused whole") << "Text1" << "abc" << 5 << false << "xyz" << "abc" << 1;
    QTest::newRow("over a selection") << "Text1" << "abcde" << 5 << true << "xyz" << "xyz" << 0;
    QTest::newRow("multi-line fits") << "Text2" << "abc" << 5 << false << "xy" << "abcxy" << 0;
    QTest::newRow("multi-line refused whole") << "Text2" << "abc" << 5 << false << "xyz" << "abc"
                                              << 1;
    // "b\nc" becomes four characters, so 1 + 4 = 5 just fits; in the next row 2 + 4 = 6 does not.
    QTest::newRow("multi-line break counts two") << "Text2" << "a" << 5 << false << "b\nc"
                                                 << "ab\r\nc" << 0;
    QTest::newRow("multi-line break too many") << "Text2" << "ab" << 5 << false << "b\nc" << "ab"
                                               << 1;
    QTest::newRow("tab counts one") << "Text1" << "a" << 3 << false << "b\tc" << "a" << 1;
    QTest::newRow("tab fits") << "Text1" << "a" << 4 << false << "b\tc" << "ab\tc" << 0;
    QTest::newRow("multi-line tab counts one") << "Text2" << "a" << 3 << false << "b\tc" << "a"
                                               << 1;
    QTest::newRow("multi-line CR LF is one break") << "Text2" << "" << 0 << false << "x\r\ny"
                                                   << "x\r\ny" << 0;
    QTest::newRow("multi-line separators are breaks") << "Text2" << "" << 0 << false
                                                      << "a" + separators + "b"
                                                      << "a\r\n\r\n\r\n\r\nb" << 0;
    // Seven separators make 14 characters against a limit of 12, though as seven single characters
    // they would fit. The next row has six, which make exactly 12 and go in.
    QTest::newRow("multi-line separators count two") << "Text2" << "" << 12 << false
                                                     << QString(7, QChar::LineSeparator) << ""
                                                     << 1;
    QTest::newRow("multi-line paragraph separators count two")
        << "Text2" << "" << 12 << false << QString(6, QChar::ParagraphSeparator)
        << "\r\n\r\n\r\n\r\n\r\n\r\n" << 0;
    QTest::newRow("single-line joins lines with a blank") << "Text1" << "a" << 0 << false
                                                          << "b\r\nc\rd\ne" << "ab c d e" << 0;
    QTest::newRow("single-line joins a run of breaks with one blank")
        << "Text1" << "a" << 0 << false << "b\r\n\r\n" + separators + "c" << "ab c" << 0;
    QTest::newRow("single-line drops breaks at either end") << "Text1" << "a" << 0 << false
                                                            << "\r\nb\n" << "ab" << 0;
    QTest::newRow("single-line joins separators") << "Text1" << "" << 0 << false
                                                  << "34\u202856" << "34 56" << 0;
    // The joined text "b c" is three characters long, blank included, and 1 + 3 = 4 is over 3.
    QTest::newRow("single-line blank counts one") << "Text1" << "a" << 3 << false << "b\nc" << "a"
                                                  << 1;
    // Once the breaks at the ends are dropped nothing is left to insert, so the text stays as it
    // was and no beep is due.
    QTest::newRow("single-line only breaks") << "Text1" << "a" << 0 << false << "\r\n\u2029"
                                             << "a" << 0;
    // clang-format on
  }
  void pasteKeepsMaxLength() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, max_length);
    QFETCH(bool, select_all);
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    const QByteArray name = box.toLatin1();
    FormTable table = FocusTable();
    Row(table, name.toStdString()).max_length = max_length;
    Row(table, name.toStdString()).text = FromQString(text);
    Build(table);
    QVERIFY(ShowActive());
    QVERIFY(FocusBox(name));
    // Without select_all the cursor goes to the end of the text with nothing selected. The texts
    // in the rows are plain ASCII, so QString's size is the same number as the box's own count.
    Box(name).SetSelStart(select_all ? 0 : text.size());
    Box(name).SetSelLength(select_all ? text.size() : 0);
    QGuiApplication::clipboard()->setText(clipboard);
    const int beeps_before = forms::testing::BeepCount();
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(TextOf(name), expected);
    QCOMPARE(forms::testing::BeepCount() - beeps_before, beeps);
  }

  void dropKeepsMaxLength_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("max_length");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("fits") << "Text1" << 4 << "xy" << "abxy";
    QTest::newRow("refused whole") << "Text1" << 3 << "xy" << "ab";
    // CR LF and the separator form one run of breaks, so a drop joins them with one blank just as
    // a paste does.
    QTest::newRow("single-line joins lines") << "Text1" << 0 << "x\r\n\u2028y" << "abx y";
    QTest::newRow("multi-line fits") << "Text2" << 6 << "x\ny" << "abx\r\ny";
    QTest::newRow("multi-line refused whole") << "Text2" << 5 << "x\ny" << "ab";
    // clang-format on
  }
  void dropKeepsMaxLength() {
    QFETCH(QString, box);
    QFETCH(int, max_length);
    QFETCH(QString, dropped);
    QFETCH(QString, expected);
    const QByteArray name = box.toLatin1();
    FormTable table = FocusTable();
    Row(table, name.toStdString()).text = U"ab";
    Row(table, name.toStdString()).max_length = max_length;
    Build(table);
    QVERIFY(ShowActive());
    QVERIFY(FocusBox(name));
    PressEnd();
    // A multi-line box is a scroll area, and such a widget gets its drag and drop events through
    // its viewport; a single-line box takes them itself.
    QWidget* target = box == "Text2" ? Memo(name)->viewport() : W(name);
    const QPoint end(target->width() - 3, target->height() - 5);  // Past the text.
    forms::testing::DragAndDrop(target, end, dropped);
    QCOMPARE(TextOf(name), expected);
  }

  void dropOntoABoxWithoutTheFocusGoesIn() {
    Build();
    QVERIFY(ShowActive());
    Box("Text2").SetText(
        U"Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier.");
    QVERIFY(FocusBox("Text1"));
    forms::testing::DragAndDrop(Memo("Text2")->viewport(), QPoint(49, 12), QStringLiteral("Brot "));
    // The sentence has 73 characters and "Brot " adds 5. Which character lies under the drop point
    // depends on the font, so only the length and the presence of the word are checked, not the
    // place.
    QCOMPARE(TextOf("Text2").size(), 78);
    QVERIFY(TextOf("Text2").contains(QStringLiteral("Brot ")));
    QCOMPARE(Focused(), W("Text1"));
  }

  void pasteWithoutTextChangesNothing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("image");
    QTest::newRow("single-line, empty clipboard") << "Text1" << false;
    QTest::newRow("single-line, image") << "Text1" << true;
    QTest::newRow("multi-line, empty clipboard") << "Text2" << false;
    QTest::newRow("multi-line, image") << "Text2" << true;
  }
  void pasteWithoutTextChangesNothing() {
    QFETCH(QString, box);
    QFETCH(bool, image);
    const QByteArray name = box.toLatin1();
    FormTable table = FocusTable();
    Row(table, name.toStdString()).text = U"bleibt";
    Row(table, name.toStdString()).max_length = 10;
    Build(table);
    QVERIFY(ShowActive());
    QVERIFY(FocusBox(name));
    if (image) {
      QImage picture(8, 8, QImage::Format_RGB32);
      picture.fill(Qt::red);
      QGuiApplication::clipboard()->setImage(picture);
      // If the clipboard still offered text beside the picture, the rows with an image would test
      // an ordinary paste.
      QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasText());
    } else {
      QGuiApplication::clipboard()->clear();
    }
    PressEnd();
    Press(Qt::Key_V, Qt::ControlModifier);
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(TextOf(name), QStringLiteral("bleibt"));
    // The box must still be usable after both paste shortcuts did nothing: the cursor has stayed
    // at the end, and 6 + 1 characters are well within the max_length of 10.
    Type("!");
    QCOMPARE(TextOf(name), QStringLiteral("bleibt!"));
  }

  void pasteLongerThanTheLimitIsRefusedWhole_data() { BothBoxesWithTheirLimits(); }
  void pasteLongerThanTheLimitIsRefusedWhole() {
    QFETCH(QString, box);
    QFETCH(int, limit);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    Box(name).SetText(U"bleibt");
    QVERIFY(FocusBox(name));
    PressEnd();
    // One character more than the box may then hold.
    const QString too_long(limit - 5, u'y');
    // "bleibt" is 6 long, so the paste would leave 6 + limit - 5 = limit + 1 characters. After
    // Shift+Home those six are selected and make way, and the limit - 5 pasted ones go in without
    // a second beep.
    QGuiApplication::clipboard()->setText(too_long);
    const int beeps = forms::testing::BeepCount();
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(TextOf(name), QStringLiteral("bleibt"));
    QCOMPARE(forms::testing::BeepCount() - beeps, 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), too_long);
    // Over a selection, the same paste leaves few enough.
    Press(Qt::Key_Home, Qt::ShiftModifier);
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Box(name).Text().size(), static_cast<std::size_t>(limit - 5));
    QCOMPARE(forms::testing::BeepCount() - beeps, 1);
  }

  void separatorsCountTwoAgainstThePasteLimit() {
    Build();
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text2"));
    // Each becomes a line break of two characters: twice the limit.
    const QString separators(static_cast<qsizetype>(forms::kPasteLimit), QChar::ParagraphSeparator);
    // Counted as single characters the separators would fit exactly, so only a check made after
    // they have become "\r\n" can refuse this paste.
    QGuiApplication::clipboard()->setText(separators);
    const int beeps = forms::testing::BeepCount();
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(TextOf("Text2"), QString());
    QCOMPARE(forms::testing::BeepCount() - beeps, 1);
  }

  // A box one character short of its limit, counted in the runtime's way: a
  // character beyond the toolkit's basic plane is one, a line break two.
  static std::u32string OneShortOf(int limit) {
    // As UTF-32 this start is four characters: an emoji, CR, LF and another emoji. In the
    // toolkit's UTF-16 each emoji takes two units, so a box that counted those would think itself
    // fuller than it is and refuse the last character that fits.
    std::u32string text = U"\U0001F600\r\n\U0001F37A";
    text.resize(static_cast<std::size_t>(limit - 1), U'x');
    return text;
  }

  void insertionOverTheLimitIsRefusedWhole_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("way");
    // The three ways in have to obey the same limit, so each is tried on both boxes with that
    // box's own limit.
    for (const char* way : {"paste", "drop", "commit"}) {
      QTest::addRow("single-line, %s", way)
          << "Text1" << static_cast<int>(forms::kSingleLinePasteLimit) << way;
      QTest::addRow("multi-line, %s", way)
          << "Text2" << static_cast<int>(forms::kPasteLimit) << way;
    }
  }

  void insertionOverTheLimitIsRefusedWhole() {
    QFETCH(QString, box);
    QFETCH(int, limit);
    QFETCH(QString, way);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    Box(name).SetText(OneShortOf(limit));
    QVERIFY(FocusBox(name));
    PressEnd();
    // Sends the text in by the way the row names. Only the drop depends on the kind of box,
    // because of where its events go; the checks below are the same for all three.
    const auto insert = [&](const QString& text) {
      if (way == "paste") {
        QGuiApplication::clipboard()->setText(text);
        Press(Qt::Key_V, Qt::ControlModifier);
      } else if (way == "commit") {
        Commit(text);
      } else {
        QWidget* target = box == "Text2" ? Memo(name)->viewport() : W(name);
        const QPoint end(target->width() - 3, target->height() - 5);  // Past the text.
        forms::testing::DragAndDrop(target, end, text);
      }
    };
    const int beeps = forms::testing::BeepCount();
    // With one place left, two characters are refused together and leave the text untouched with
    // one beep. The single y that follows fills the box to exactly its limit, and the beep count
    // must stay at one.
    insert(QStringLiteral("yz"));
    QVERIFY(Box(name).Text() == OneShortOf(limit));
    QCOMPARE(forms::testing::BeepCount() - beeps, 1);
    if (way == "paste") QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("yz"));
    // A drop goes where it lands, which in a long line is not its end.
    insert(QStringLiteral("y"));
    const std::u32string after = Box(name).Text();
    // The text must have grown by one and hold a single y. The filler is all x, so that y can only
    // be the inserted one, wherever it went in.
    QCOMPARE(after.size(), OneShortOf(limit).size() + 1);
    QCOMPARE(std::count(after.begin(), after.end(), U'y'), 1);
    QCOMPARE(forms::testing::BeepCount() - beeps, 1);
  }

  void typingStopsAtTheLimit_data() { BothBoxesWithTheirLimits(); }

  void typingStopsAtTheLimit() {
    QFETCH(QString, box);
    QFETCH(int, limit);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    Box(name).SetText(OneShortOf(limit));
    QVERIFY(FocusBox(name));
    PressEnd();
    const int beeps = forms::testing::BeepCount();
    Type("yz");
    QVERIFY(Box(name).Text() == OneShortOf(limit) + U"y");
    QCOMPARE(forms::testing::BeepCount() - beeps, 1);
    // Deleting always goes; then there is room for one again.
    Type("\b\bw");
    // The two Backspaces remove the y and the last x, leaving limit - 2 characters, and the w
    // makes it limit - 1.
    QVERIFY(Box(name).Text() == OneShortOf(limit).substr(0, limit - 2) + U"w");
    QCOMPARE(forms::testing::BeepCount() - beeps, 1);
  }

  // The box counts its length edit by edit; after edits of every kind the
  // count must still be the length of the text it holds.
  void lengthStaysCountedThroughEveryEdit_data() { BothBoxes(); }

  void lengthStaysCountedThroughEveryEdit() {
    QFETCH(QString, box);
    const QByteArray name = box.toLatin1();
    FormTable table = FocusTable();
    Row(table, name.toStdString()).max_length = 12;
    Build(table);
    QVERIFY(ShowActive());
    Box(name).SetText(U"a\U0001F600\r\nb");
    QVERIFY(FocusBox(name));
    const auto room = [&] {
      // Fills the box up to its MaxLength of 12 one character at a time.
      int typed = 0;
      // The bound of 20 ends the loop even if the box never refuses a key. A run leaves the box
      // full, so each later call finds only the room that the edit before it made.
      while (typed < 20) {
        const std::size_t before = Box(name).Text().size();
        Type("q");
        if (Box(name).Text().size() == before) break;
        ++typed;
      }
      return typed;
    };
    QCOMPARE(room(), 7);  // 1 + 1 + 2 + 1 held; a line break counts two.
    // The q's went in at the start of the text, so seven of them and the a stand before the emoji,
    // and eight steps right lead up to it. It then counts as one selected character, though the
    // toolkit stores two units.
    Press(Qt::Key_Home);
    for (int i = 0; i < 8; ++i) Press(Qt::Key_Right);
    Press(Qt::Key_Right, Qt::ShiftModifier);  // The pair.
    QCOMPARE(Box(name).SelStart(), 8);
    QCOMPARE(Box(name).SelLength(), 1);
    Press(Qt::Key_X, Qt::ControlModifier);
    // The box was full at 12, and cutting the emoji must free one place, not the two that its
    // UTF-16 units would suggest.
    QCOMPARE(room(), 1);
    Press(Qt::Key_Z, Qt::ControlModifier);  // Undo brings a character back.
    // How much one undo brings back is the toolkit's affair, so the expected room is worked out
    // from the text as it now stands. The min keeps the unsigned subtraction from wrapping should
    // the undo leave more than 12 characters.
    const std::size_t length = Box(name).Text().size();
    QCOMPARE(room(), static_cast<int>(12 - std::min<std::size_t>(length, 12)));
    QGuiApplication::clipboard()->setText(QString::fromUcs4(U"\U0001F37A\U0001F37A"));
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_V, Qt::ControlModifier);
    // The paste replaced everything with two emoji, so 12 - 2 = 10 places are free.
    QCOMPARE(room(), 10);
    Press(Qt::Key_Home);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(Box(name).SelLength(), 1);
    // SetText replaces the text while a character is selected, and the count must start afresh
    // from the new text: 1 + 2 + 2 = 5 characters, which leaves room for 7.
    Box(name).SetText(U"\U0001F600\r\n\r\n");
    QCOMPARE(room(), 7);
  }

  void boxesWithoutMaxLengthTakeLongTexts_data() { BothBoxesWithTheirLimits(); }
  void boxesWithoutMaxLengthTakeLongTexts() {
    QFETCH(QString, box);
    QFETCH(int, limit);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    Box(name).SetText(std::u32string(20000, U'x'));
    QVERIFY(FocusBox(name));
    PressEnd();
    QGuiApplication::clipboard()->setText(QString(limit - 20001, u'y'));
    Press(Qt::Key_V, Qt::ControlModifier);
    // 20000 + (limit - 20001) = limit - 1, so the paste leaves one place, which the z then takes.
    QCOMPARE(Box(name).Text().size(), static_cast<std::size_t>(limit - 1));
    Type("z");
    QCOMPARE(Box(name).Text().size(), static_cast<std::size_t>(limit));
    // Text set by code is shown whole, however long; the user can shorten it.
    Box(name).SetText(std::u32string(limit + 1000, U'x'));
    QCOMPARE(Shown(name).size(), limit + 1000);
    PressEnd();
    // The z is refused and the Backspace taken, which gives limit + 999. Had the z gone in, the
    // Backspace would only have removed it again and the length would still be limit + 1000.
    Type("z\b");
    QCOMPARE(Box(name).Text().size(), static_cast<std::size_t>(limit + 999));
  }

  // A drag from one box onto another, as the toolkit delivers it: the source
  // moves its selected text, and removes it once the target took it.
  void refusedDropLeavesBothBoxes_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("target_text");
    QTest::addColumn<int>("max_length");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("can_copy");  // Whether the drag offers to copy as well as move.
    // clang-format off
    QTest::newRow("multi-line over MaxLength") << "Text1" << "Text2" << "  Text \r\nFenster\r\n"
                                               << 12 << false << true;
    // "Fenster" and the dragged "Bier" make 7 + 4 = 11, which just fits; the next row allows 10
    // and so refuses the same drop.
    QTest::newRow("multi-line fills up") << "Text1" << "Text2" << "Fenster" << 11 << true << true;
    QTest::newRow("multi-line one too many") << "Text1" << "Text2" << "Fenster" << 10 << false
                                             << true;
    QTest::newRow("multi-line, move only") << "Text1" << "Text2" << "Fenster" << 10 << false
                                           << false;
    QTest::newRow("single-line over MaxLength") << "Text2" << "Text1" << "12345 DM" << 8 << false
                                                << true;
    QTest::newRow("single-line, move only") << "Text2" << "Text1" << "12345 DM" << 8 << false
                                            << false;
    QTest::newRow("single-line fits") << "Text2" << "Text1" << "12345 DM" << 12 << true << true;
    // clang-format on
  }
  void refusedDropLeavesBothBoxes() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, target_text);
    QFETCH(int, max_length);
    QFETCH(bool, taken);
    QFETCH(bool, can_copy);
    const QByteArray from = source.toLatin1();
    const QByteArray to = target.toLatin1();
    FormTable table = FocusTable();
    Row(table, from.toStdString()).text = U"ein Bier.";
    Row(table, to.toStdString()).text = FromQString(target_text);
    Row(table, to.toStdString()).max_length = max_length;
    Build(table);
    QVERIFY(ShowActive());
    QVERIFY(FocusBox(from));
    // Offset 4 and length 4 pick "Bier" out of "ein Bier.", so a completed move must leave "ein ."
    // in the source.
    Box(from).SetSelStart(4);
    Box(from).SetSelLength(4);
    QCOMPARE(Highlighted(from), QStringLiteral("Bier"));
    QWidget* at = target == "Text2" ? Memo(to)->viewport() : W(to);
    const QPoint end(at->width() - 3, at->height() - 5);
    const Qt::DropActions actions = can_copy ? Qt::CopyAction | Qt::MoveAction : Qt::MoveAction;
    // The drag proposes to move, as a drag of selected text from another
    // program does; here Shift makes the toolkit propose it. A drag told it
    // may not drop ends without a drop, and without a beep.
    const int beeps = forms::testing::BeepCount();
    const forms::testing::DropAnswer answer =
        forms::testing::DragAndDrop(at, end, Highlighted(from), actions, Qt::ShiftModifier);
    // A source in another program decides by the answer to the move alone
    // whether it moves its text: only a drop that goes in may move it.
    QCOMPARE(answer.to_move, taken ? Qt::MoveAction : can_copy ? Qt::CopyAction : Qt::IgnoreAction);
    // A refused drag that may also copy is answered with a copy, so it still ends in a drop, which
    // inserts nothing and beeps. With only a move on offer it is ignored, and there is neither a
    // drop nor a beep.
    const bool moved = answer.dropped && answer.drop_action == Qt::MoveAction;
    QCOMPARE(moved, taken);
    QCOMPARE(forms::testing::BeepCount() - beeps, taken || !can_copy ? 0 : 1);
    // No real source takes part in this drag, so the test plays it and removes the text only when
    // a move was reported. A box that reported a move it had refused would make the user lose the
    // word from both boxes.
    if (moved) Box(from).SetText(U"ein .");
    QCOMPARE(TextOf(from), taken ? QStringLiteral("ein .") : QStringLiteral("ein Bier."));
    QCOMPARE(TextOf(to), taken ? target_text + "Bier" : target_text);
  }

  void singleLineBoxJoinsCommittedLines() {
    Build();
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text1"));
    // Committed text passes through the same joining of lines as pasted text: the line feed and
    // the paragraph separator each turn into one blank.
    Commit(QStringLiteral("Essen\nund\u2029Bier"));
    QCOMPARE(TextOf("Text1"), QStringLiteral("Essen und Bier"));
  }
};

FORMS_TEST_MAIN(MaxLengthTest, U"Testprogramm")
#include "max_length_test.moc"
