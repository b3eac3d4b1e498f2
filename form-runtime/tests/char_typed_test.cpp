// CharTyped: the code of every typed character, and what its handler
// lets into the box.

#include <QMessageBox>
#include <cstdint>
#include <string>

#include "forms/text.h"
#include "test_form.h"

using forms::FormTable;
using forms::testing::FocusTable;
using forms::testing::FromQString;
using forms::testing::Row;

// The tests send synthetic keys and input-method commits to a form's controls and compare two
// things: the codes the CharTyped handlers received, and the text the box ends up with. Each test
// builds the form, registers its recorders through form_, shows the window, focuses a control and
// only then types. A recorder notes the code as it arrives, before its callback changes it, so
// form_->codes holds what was offered and the box text shows what was made of it. Most checks come
// as a table of rows in a _data slot that feeds the slot of the same name.
class CharTypedTest : public forms::testing::FormTest {
  Q_OBJECT

 private slots:
  void charTypedCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("codes");
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int control = Qt::ControlModifier;
    // An ordinary character reports its own code, so the same key gives 97 without Shift and 65
    // with it.
    QTest::newRow("a") << int(Qt::Key_A) << none << "a" << QList<int>{97};
    QTest::newRow("A") << int(Qt::Key_A) << shift << "A" << QList<int>{65};
    QTest::newRow("blank") << int(Qt::Key_Space) << none << " " << QList<int>{32};
    QTest::newRow("tilde") << int(Qt::Key_AsciiTilde) << shift << "~" << QList<int>{126};
    QTest::newRow("digit on the keypad")
        << int(Qt::Key_5) << int(Qt::KeypadModifier) << "5" << QList<int>{53};
    // Backspace, Enter and Escape count as typed characters and report 8, 13 and 27; both Enter
    // keys give the same 13.
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "\b" << QList<int>{8};
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << QList<int>{13};
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r"
                                  << QList<int>{13};
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << "\x1b" << QList<int>{27};
    // The event carries the plain lower-case letter as its text, so the control code has to come
    // from the key and the modifier: Ctrl+C gives 'C' - 'A' + 1 = 3, Ctrl+Z gives 26.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      QTest::addRow("Ctrl+%c", letter)
          << int(Qt::Key_A + (letter - 'A')) << control << QString(QChar(letter).toLower())
          << QList<int>{letter - 'A' + 1};
    }
    // Here the event text already is the control character. The result must still be a single 22,
    // not a second code for the text.
    QTest::newRow("Ctrl+V with its control character")
        << int(Qt::Key_V) << control << "\x16" << QList<int>{22};
    // An empty list means the handler is not called at all. Delete and Tab need this check most,
    // because their events do carry text, 0x7f and a tab.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << "\x7f" << QList<int>{};
    QTest::newRow("Tab") << int(Qt::Key_Tab) << none << "\t" << QList<int>{};
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << shift << "" << QList<int>{};
    QTest::newRow("Left") << int(Qt::Key_Left) << none << "" << QList<int>{};
    QTest::newRow("Right") << int(Qt::Key_Right) << none << "" << QList<int>{};
    QTest::newRow("Up") << int(Qt::Key_Up) << none << "" << QList<int>{};
    QTest::newRow("Down") << int(Qt::Key_Down) << none << "" << QList<int>{};
    QTest::newRow("Home") << int(Qt::Key_Home) << none << "" << QList<int>{};
    QTest::newRow("F1") << int(Qt::Key_F1) << none << "" << QList<int>{};
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << shift << "" << QList<int>{};
    QTest::newRow("Control alone") << int(Qt::Key_Control) << control << "" << QList<int>{};
    // Codes are Windows-1252 values, not Unicode ones: the euro sign is U+20AC but reports 128,
    // and Y diaeresis is U+0178 but reports 159. From 160 up the two agree, as with 252 for u
    // umlaut.
    QTest::newRow("euro") << int(Qt::Key_unknown) << none << QString::fromUtf8("€")
                          << QList<int>{128};
    QTest::newRow("u umlaut") << int(Qt::Key_Udiaeresis) << none << QString::fromUtf8("ü")
                              << QList<int>{252};
    QTest::newRow("Y diaeresis") << int(Qt::Key_unknown) << shift << QString::fromUtf8("Ÿ")
                                 << QList<int>{159};
    QTest::newRow("sharp s") << int(Qt::Key_ssharp) << none << QString::fromUtf8("ß")
                             << QList<int>{223};
    QTest::newRow("no-break space")
        << int(Qt::Key_unknown) << none << QString(QChar(0xA0)) << QList<int>{160};
    // A character with no place in Windows-1252 is reported as 63, the code of a question mark.
    QTest::newRow("outside Windows-1252")
        << int(Qt::Key_unknown) << none << QString::fromUtf8("ł") << QList<int>{63};
  }
  void charTypedCodes() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QList<int>, codes);
    Build();
    // The buttons record too, so a code that reaches any of the four controls shows up in the
    // list, even after a key such as Tab has moved the focus.
    form_->RecordCharTyped("Text1");
    form_->RecordCharTyped("Text2");
    form_->RecordCharTyped("Command1");
    form_->RecordCharTyped("Command2");
    QVERIFY(ShowActive());
    for (const char* box : {"Text1", "Text2"}) {
      QVERIFY(FocusBox(box));
      // Focus is set and the list emptied for each box, so the second pass neither depends on
      // where the first left the focus nor counts its codes.
      form_->codes.clear();
      // Key, text and modifiers are passed separately, which lets a row pair a key with any text.
      // A click is a press and a release, yet one code at most may come of it.
      QTest::sendKeyEvent(QTest::Click, Focused(), static_cast<Qt::Key>(key), text,
                          Qt::KeyboardModifiers(modifiers));
      QCOMPARE(form_->codes, codes);
    }
  }

  void charTypedDecidesWhatGoesIn_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("left alone") << "Text1" << "ab" << 0 << 0 << "ab";
    // The handler is offered 63 for the Polish letter but does not change it, so the letter itself
    // goes in, not a question mark.
    QTest::newRow("outside Windows-1252 left alone")
        << "Text1" << QString::fromUtf8("ał") << 0 << 0 << QString::fromUtf8("ał");
    // Cancelling works through the substitute code: the letter arrives as 63, the handler sets 0,
    // and "ab" remains.
    QTest::newRow("outside Windows-1252 cancelled")
        << "Text1" << QString::fromUtf8("ałb") << 63 << 0 << "ab";
    QTest::newRow("cancelled") << "Text1" << "axb" << int('x') << 0 << "ab";
    QTest::newRow("a becomes b") << "Text1" << "a" << int('a') << int('b') << "b";
    // A changed code is turned back into a character by the same Windows-1252 table: 252 puts in u
    // umlaut, and 128 in the next row the euro sign.
    QTest::newRow("a becomes u umlaut") << "Text1" << "a" << int('a') << 252
                                        << QString::fromUtf8("ü");
    QTest::newRow("a becomes euro") << "Text2" << "a" << int('a') << 128
                                    << QString::fromUtf8("€");
    QTest::newRow("euro becomes a") << "Text2" << QString::fromUtf8("€") << 128 << int('a')
                                    << "a";
    // A replaced code acts as that key would. When c arrives the box holds "ab"; as 8 it deletes
    // the b and leaves "a".
    QTest::newRow("becomes Backspace") << "Text1" << "abc" << int('c') << 8 << "a";
    // In the multi-line box 13 makes a line break, read back as CR LF, in place of the b.
    QTest::newRow("becomes Enter") << "Text2" << "abc" << int('b') << 13 << "a\r\nc";
    QTest::newRow("Enter cancelled") << "Text2" << "a\rb" << 13 << 0 << "ab";
    // Setting 0 also stops keys that edit: the Backspace is dropped and "ab" stays whole.
    QTest::newRow("Backspace cancelled") << "Text1" << "ab\b" << 8 << 0 << "ab";
    // clang-format on
  }
  void charTypedDecidesWhatGoesIn() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    const QByteArray name = box.toLatin1();
    Build();
    form_->RecordCharTyped(name.toStdString(), [from, to](std::int16_t& code) {
      // A row with from 0 leaves every code alone. Setting the code to 0 cancels the character,
      // and any other value replaces it.
      if (from != 0 && code == from) code = static_cast<std::int16_t>(to);
    });
    QVERIFY(ShowActive());
    QVERIFY(FocusBox(name));
    Type(typed);
    QCOMPARE(TextOf(name), expected);
  }

  void inputMethodCommitsAreTypedCharacters_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max_length");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("codes");
    // A commit delivers several characters in one event. The codes column lists what the handler
    // is offered for each of them, in order, and expected what the box holds after the whole
    // commit. A max_length of 0 sets no limit.
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("each character") << "Text1" << "" << 0 << QString::fromUtf8("äöł") << 0 << 0
                                    << QList<int>{228, 246, 63} << QString::fromUtf8("äöł");
    QTest::newRow("one cancelled") << "Text1" << "" << 0 << QString::fromUtf8("äxö") << int('x') << 0
                                   << QList<int>{228, 120, 246} << QString::fromUtf8("äö");
    QTest::newRow("one replaced") << "Text2" << "" << 0 << "abc" << int('b') << 252
                                  << QList<int>{97, 98, 99} << QString::fromUtf8("aüc");
    QTest::newRow("fits") << "Text1" << "ab" << 3 << "c" << 0 << 0 << QList<int>{99} << "abc";
    // "ab" leaves one free place under a limit of 3. Both characters are offered to the handler
    // first, then the commit is refused as a whole; it is not cut down to "c".
    QTest::newRow("refused whole") << "Text1" << "ab" << 3 << "cd" << 0 << 0
                                   << QList<int>{99, 100} << "ab";
    // The limit is measured after the handler has run: with d cancelled only c is left, and 2 + 1
    // = 3 fits.
    QTest::newRow("fits once cancelled") << "Text2" << "ab" << 3 << "cd" << int('d') << 0
                                         << QList<int>{99, 100} << "abc";
    // clang-format on
  }
  void inputMethodCommitsAreTypedCharacters() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, max_length);
    QFETCH(QString, commit);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, codes);
    QFETCH(QString, expected);
    const QByteArray name = box.toLatin1();
    FormTable table = FocusTable();
    // The text and limit belong to the table, so they must be set before Build reads it.
    Row(table, name.toStdString()).text = FromQString(text);
    Row(table, name.toStdString()).max_length = max_length;
    Build(table);
    form_->RecordCharTyped(name.toStdString(), [from, to](std::int16_t& code) {
      if (from != 0 && code == from) code = static_cast<std::int16_t>(to);
    });
    QVERIFY(ShowActive());
    QVERIFY(FocusBox(name));
    // The caret must stand behind the existing text, or the commit would not be appended and "ab"
    // plus "c" would not read "abc".
    PressEnd();
    Commit(commit);
    QCOMPARE(form_->codes, codes);
    QCOMPARE(TextOf(name), expected);
  }

  // A handler may open a modal box in the middle of a keystroke. The character must still go in
  // afterwards, the focus must come back, and its return must not count as a new GotFocus.
  void charTypedHandlerOpensRealBox() {
    Build();
    QStringList shown;
    form_->RecordCharTyped("Text2", [&](std::int16_t& code) {
      // The hook is set before MsgBox is called, because the call returns only after the box has
      // closed. Each run of the handler sets it again for its own box.
      forms::testing::WhenModalBoxShows([&](QWidget* box) {
        shown << qobject_cast<QMessageBox*>(box)->text();
        // This Return goes to the message box and must not reach Text2: the codes compared below
        // are just 97 and 13.
        QTest::keyClick(box, Qt::Key_Return);
      });
      forms::MsgBox(U"Taste " + std::u32string(1, forms::Windows1252Character(code)));
    });
    form_->RecordGotFocus({"Text2"});
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text2"));
    Type("a");
    QTRY_COMPARE(shown, QStringList{"Taste a"});
    QTRY_COMPARE(Focused(), W("Text2"));  // Back once the box has closed.
    Type("\r");
    // Enter opens a second box. Its text is not compared, only that it was shown.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.front(), QStringLiteral("Taste a"));
    QCOMPARE(form_->codes, (QList<int>{97, 13}));
    QCOMPARE(TextOf("Text2"), QStringLiteral("a\r\n"));
    QTRY_COMPARE(Focused(), W("Text2"));
    // Pending events are delivered first, so that a late focus event would be in the list. The
    // single entry comes from FocusBox above.
    QCoreApplication::processEvents();
    QCOMPARE(form_->got_focus, QStringList{"Text2"});
  }

  void keyPreviewRunsTheWindowFirst() {
    FormTable table = FocusTable();
    // Key preview is a property of the window's table row data and has to be set before Build.
    table.key_preview = true;
    Build(table);
    form_->RecordCharTyped("Testfenster", [](std::int16_t& code) {
      if (code == 'x') code = 0;
      if (code == 'a') code = 'b';
    });
    form_->RecordCharTyped("Text1");
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text1"));
    Type("axc");
    // For a the window gets 97 and passes on 98 to the box. For x the window gets 120 and sets 0,
    // so the box is never asked. For c both get 99.
    QCOMPARE(form_->receivers,
             (QStringList{"Testfenster", "Text1", "Testfenster", "Testfenster", "Text1"}));
    QCOMPARE(form_->codes, (QList<int>{97, 98, 120, 99, 99}));
    QCOMPARE(TextOf("Text1"), QStringLiteral("bc"));

    // With a button focused there is no text box to type into, yet the window still gets each
    // character, whether from a key or from an input-method commit.
    W("Command1")->setFocus();
    QTRY_COMPARE(Focused(), W("Command1"));
    form_->codes.clear();
    form_->receivers.clear();
    Type("q");
    QTest::sendKeyEvent(QTest::Click, Focused(), Qt::Key_unknown, QString::fromUtf8("ü"),
                        Qt::NoModifier);
    Commit(QStringLiteral("z"));
    QCOMPARE(form_->codes, (QList<int>{113, 252, 122}));
    QCOMPARE(form_->receivers, (QStringList{"Testfenster", "Testfenster", "Testfenster"}));
  }

  // The window has a recorder here too, but without key preview it must stay silent: only Text1
  // appears among the receivers.
  void windowWithoutKeyPreviewLeavesKeysToTheControl() {
    Build();
    form_->RecordCharTyped("Testfenster");
    form_->RecordCharTyped("Text1");
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text1"));
    Type("ab");
    QCOMPARE(form_->receivers, (QStringList{"Text1", "Text1"}));
  }

  // Under Alt or Super a key types nothing into a box; under Ctrl it types
  // its control character, which inserts nothing either. AltGr sends its
  // character as plain text.
  void modifiedKeysTypeNothing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("expected");
    const int alt = Qt::AltModifier;
    const int meta = Qt::MetaModifier;
    const int shift = Qt::ShiftModifier;
    const int control = Qt::ControlModifier;
    const struct {
      const char* box;
      const char* text;  // The box holds it; Text2 is full at MaxLength 12.
    } boxes[] = {{"Text1", "12345 DM"}, {"Text2", "  Text \r\nFenster"}};
    // Every combination runs against a box with room and a full one, so an unchanged text in Text1
    // cannot be put down to the limit.
    for (const auto& b : boxes) {
      const QString t = b.text;
      QTest::addRow("%s: Alt+a", b.box)
          << b.box << int(Qt::Key_A) << alt << "a" << QList<int>{} << t;
      QTest::addRow("%s: Alt+Shift+X", b.box)
          << b.box << int(Qt::Key_X) << alt + shift << "X" << QList<int>{} << t;
      QTest::addRow("%s: Super+b", b.box)
          << b.box << int(Qt::Key_B) << meta << "b" << QList<int>{} << t;
      QTest::addRow("%s: Alt+digit", b.box)
          << b.box << int(Qt::Key_5) << alt << "5" << QList<int>{} << t;
      // Ctrl wins over Alt and Super: the handler still gets 's' as its control code, 19, while
      // the text stays as it was.
      QTest::addRow("%s: Ctrl+Alt+s", b.box)
          << b.box << int(Qt::Key_S) << control + alt << "s" << QList<int>{19} << t;
      QTest::addRow("%s: Ctrl+Super+s", b.box)
          << b.box << int(Qt::Key_S) << control + meta << "s" << QList<int>{19} << t;
      // AltGr arrives without a modifier and so types normally. The full Text2 still offers 64 to
      // its handler, and only afterwards refuses the character.
      QTest::addRow("%s: AltGr+q", b.box)
          << b.box << int(Qt::Key_At) << int(Qt::NoModifier) << "@" << QList<int>{64}
          << (QString(b.box) == "Text2" ? t : t + "@");
    }
    // The start of this row's name switches on the digit filter in the test, so renaming the row
    // changes what it checks.
    QTest::newRow("digits only: AltGr+q refused")
        << "Text1" << int(Qt::Key_At) << int(Qt::NoModifier) << "@" << QList<int>{64} << "12345 DM";
  }
  void modifiedKeysTypeNothing() {
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QList<int>, codes);
    QFETCH(QString, expected);
    const QByteArray name = box.toLatin1();
    const bool digits_only = QByteArray(QTest::currentDataTag()).startsWith("digits only");
    FormTable table = FocusTable();
    Row(table, "Text1").text = U"12345 DM";
    Row(table, "Text2").text = U"  Text \r\nFenster";
    Row(table, "Text2").max_length = 12;
    Build(table);
    form_->RecordCharTyped(name.toStdString(), [digits_only](std::int16_t& code) {
      if (digits_only && (code < '0' || code > '9')) code = 0;
    });
    QVERIFY(ShowActive());
    QVERIFY(FocusBox(name));
    // The caret goes to the end so that an accepted @ lands behind the text, as the expected value
    // has it.
    Box(name).SetSelStart(Box(name).Text().size());
    if (box == "Text2") {
      // Full, and nothing selected that a key could replace.
      Box(name).SetSelStart(7);
    }
    // The count runs on across rows, so it is compared with its value just before the key.
    const int beeps = forms::testing::BeepCount();
    QTest::sendKeyEvent(QTest::Click, Focused(), static_cast<Qt::Key>(key), text,
                        Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form_->codes, codes);
    QCOMPARE(TextOf(name), expected);
    // A key that types nothing must not beep either, even in the full box. Rows that raise a code
    // are not held to this.
    if (codes.isEmpty()) QCOMPARE(forms::testing::BeepCount(), beeps);
  }
};

FORMS_TEST_MAIN(CharTypedTest, U"Testprogramm")
#include "char_typed_test.moc"
