// Characters and line breaks in text boxes: counted as characters, not in
// the toolkit's units, and CR LF wherever a break is read back.

#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <string>

#include "test_form.h"

using forms::testing::FromQString;

// These tests put text into a single-line and a multi-line box by code, keyboard, clipboard and
// drop, and read it back through the box's own properties. The runtime's strings hold one element
// for each character, while Qt's hold UTF-16 units and its editors keep a line break as one
// position, so each position and length has to be converted. The expected numbers count a
// character outside the BMP as one and a line break as two.
class CharactersTest : public forms::testing::FormTest {
  Q_OBJECT

 private slots:
  void textCountsCharactersNotToolkitUnits_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("single-line") << "Text1";
    QTest::newRow("multi-line") << "Text2";
  }
  void textCountsCharactersNotToolkitUnits() {
    QFETCH(QString, box);
    const QByteArray name = box.toLatin1();
    const bool multi = box == "Text2";
    Build();
    QVERIFY(ShowActive());
    // The emoji takes two units in a QString but one element here. The multi-line text has 7
    // characters with its break counted as two, the single-line one 5.
    const std::u32string text = multi ? U"a\U0001F600\u00A0b\r\nc" : U"a\U0001F600\u00A0bc";
    Box(name).SetText(text);
    QVERIFY(Box(name).Text() == text);
    QVERIFY(Shown(name).contains(QChar(0x00A0)));

    // Start 1 and length 2 cover the emoji and the no-break space, three units in Qt. The
    // selection is set before the box has the focus and must still be highlighted once it has.
    Box(name).SetSelStart(1);
    Box(name).SetSelLength(2);
    QCOMPARE(Box(name).SelStart(), 1);
    QCOMPARE(Box(name).SelLength(), 2);
    QVERIFY(FocusBox(name));
    QCOMPARE(Highlighted(name), QString::fromUtf8("\U0001F600\u00A0"));

    PressEnd();
    QCOMPARE(Box(name).SelStart(), static_cast<int>(text.size()));
    QCOMPARE(Box(name).SelLength(), 0);
    Type(QString::fromUtf8("\U0001F600"));
    // The typed emoji moves the caret by one, from 7 to 8 or from 5 to 6, although Qt inserts a
    // surrogate pair.
    QCOMPARE(Box(name).SelStart(), static_cast<int>(text.size()) + 1);
    QVERIFY(Box(name).Text() == text + U"\U0001F600");
    // The text has no ordinary space, so finding one would mean that the no-break space was
    // converted on the way.
    QVERIFY(Box(name).Text().find(U' ') == std::u32string::npos);
  }

  void selStartInsideLineBreakMovesToItsStart() {
    Build();
    QVERIFY(ShowActive());
    forms::TextBox& text2 = Box("Text2");
    text2.SetText(U"ab\r\ncd");
    QCOMPARE(TextOf("Text2"), QStringLiteral("ab\r\ncd"));
    // The same rules must hold with and without the focus.
    for (bool focused : {false, true}) {
      if (focused) QVERIFY(FocusBox("Text2"));
      // In "ab\r\ncd" the CR is at 2 and the LF at 3. Position 3 would split the break, so the
      // caret goes to 2; position 4, before the c, is kept.
      text2.SetSelStart(3);
      QCOMPARE(text2.SelStart(), 2);
      text2.SetSelStart(4);
      QCOMPARE(text2.SelStart(), 4);
      text2.SetSelLength(2);
      QCOMPARE(text2.SelLength(), 2);
      text2.SetSelStart(1);
      text2.SetSelLength(3);  // Over the whole break.
      QCOMPARE(text2.SelLength(), 3);
      // Beyond the end stops at the end.
      text2.SetSelStart(99);
      QCOMPARE(text2.SelStart(), 6);
      text2.SetSelStart(4);
      // Only c and d follow position 4, so a length of 99 is cut to 2.
      text2.SetSelLength(99);
      QCOMPARE(text2.SelLength(), 2);
    }
    QCOMPARE(Highlighted("Text2"), QStringLiteral("cd"));
  }

  void lineBreaksSetByCodeReadBack_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("single-line, CR LF") << "Text1" << "a\r\nb";
    QTest::newRow("single-line, lone LF") << "Text1" << "a\nb";
    QTest::newRow("single-line, lone CR") << "Text1" << "a\rb";
    QTest::newRow("multi-line, CR LF") << "Text2" << "a\r\nb";
    QTest::newRow("multi-line, lone LF") << "Text2" << "a\nb";
    QTest::newRow("multi-line, lone CR") << "Text2" << "a\rb";
    // clang-format on
  }
  void lineBreaksSetByCodeReadBack() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    Box(name).SetText(FromQString(text));
    QCOMPARE(TextOf(name), QStringLiteral("a\r\nb"));
    // In "a\r\nb" position 2 lies inside the break and becomes 1. From there 3 characters, CR, LF
    // and b, reach the end.
    Box(name).SetSelStart(2);
    QCOMPARE(Box(name).SelStart(), 1);
    Box(name).SetSelLength(3);
    QCOMPARE(Box(name).SelLength(), 3);
  }

  void shiftEnterTypesTheSameBreakAsEnter() {
    Build();
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text2"));
    Type("a");
    Press(Qt::Key_Return, Qt::ShiftModifier);
    Type("b");
    Press(Qt::Key_Return);
    Type("c");
    Press(Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier);
    QCOMPARE(TextOf("Text2"), QStringLiteral("a\r\nb\r\nc\r\n"));
    QCOMPARE(Shown("Text2"), QStringLiteral("a\nb\nc\n"));  // Paragraphs, as Enter makes.
    // Three letters and three breaks of two characters each make 9.
    QCOMPARE(Box("Text2").SelStart(), 9);
  }

  void everyCharacterPutInComesBackOut_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("single-line") << "Text1";
    QTest::newRow("multi-line") << "Text2";
  }

  void everyCharacterPutInComesBackOut() {
    QFETCH(QString, box);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    // U+FEFF at the start of a text is easily taken for a byte order mark and dropped. Here it is
    // a character like the others and must survive each way in.
    const std::u32string marked = U"\uFEFFabc";
    Box(name).SetText(marked);
    QVERIFY(Box(name).Text() == marked);
    // What the user sees, too.
    form_->LabelNamed("Label1").SetCaption(marked);
    QCOMPARE(qobject_cast<QLabel*>(W("Label1"))->text(), QStringLiteral("\uFEFFabc"));
    form_->SetCaption(marked);
    QCOMPARE(Window()->windowTitle(), QStringLiteral("\uFEFFabc"));

    // The box is emptied first, so what is read back is the pasted text alone.
    Box(name).SetText(U"");
    QVERIFY(FocusBox(name));
    QGuiApplication::clipboard()->setText(QStringLiteral("\uFEFFxy"));
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(TextOf(name), QStringLiteral("\uFEFFxy"));
  }

  // A drag may bring its text as plain text or only in the form that names
  // its charset, as bytes; either way the box takes the text as it came.
  void dropTakesTheTextAsOffered_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("named_charset");
    QTest::newRow("single-line, plain text") << "Text1" << false;
    QTest::newRow("single-line, charset named") << "Text1" << true;
    QTest::newRow("multi-line, plain text") << "Text2" << false;
    QTest::newRow("multi-line, charset named") << "Text2" << true;
  }
  void dropTakesTheTextAsOffered() {
    QFETCH(QString, box);
    QFETCH(bool, named_charset);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    Box(name).SetText(U"");
    QMimeData data;
    const QString offered = QStringLiteral("\uFEFFx\U0001F600y");
    if (named_charset) {
      // As UTF-8 the offered text begins with the bytes EF BB BF, which a decoder may strip as a
      // mark; the box must keep them as a character.
      data.setData(QStringLiteral("text/plain;charset=utf-8"), offered.toUtf8());
    } else {
      data.setText(offered);
    }
    // The multi-line editor is a scroll area and takes drops on its viewport, the single-line one
    // on the widget itself.
    QWidget* target = box == "Text2" ? Memo(name)->viewport() : W(name);
    const forms::testing::DropAnswer answer =
        forms::testing::DragAndDrop(target, QPoint(5, 5), data);
    QVERIFY(answer.dropped);
    QCOMPARE(TextOf(name), offered);
  }
};

FORMS_TEST_MAIN(CharactersTest, U"Testprogramm")
#include "characters_test.moc"
