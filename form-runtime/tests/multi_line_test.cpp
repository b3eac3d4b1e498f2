// Multi-line boxes: no scroll bars, drawn as a plain box draws, Tab leaves.

#include <QPlainTextEdit>
#include <QScrollBar>
#include <string>

#include "test_form.h"

using forms::FormTable;
using forms::testing::FocusTable;
using forms::testing::FromQString;
using forms::testing::Row;

class MultiLineTest : public forms::testing::FormTest {
  Q_OBJECT

 private slots:
  void multiLineBoxHasNoScrollBars() {
    Build();
    QVERIFY(ShowActive());
    QCOMPARE(Memo("Text2")->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(Memo("Text2")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(Memo("Text2")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    Box("Text2").SetText(std::u32string(2000, U'w'));
    QVERIFY(!Memo("Text2")->verticalScrollBar()->isVisible());
  }

  // The box lays out its paragraphs itself and keeps their glyphs between
  // edits; after every edit it must still show what a plain box given the
  // same keys shows, one that breaks between words and inside words too long
  // for a line.
  void multiLineBoxShowsEveryEditAsAPlainBoxDoes() {
    Build();
    QVERIFY(ShowActive());
    QPlainTextEdit plain(Window());
    plain.setGeometry(Memo("Text2")->geometry());
    plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    plain.show();
    const QString start =
        QStringLiteral("Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier.");
    Box("Text2").SetText(FromQString(start));
    plain.setPlainText(start);
    const auto shown = [](QPlainTextEdit* box) { return box->viewport()->grab().toImage(); };
    const struct {
      Qt::Key move;
      QString keys;
    } edits[] = {
        {Qt::Key_unknown, "Ein "},
        {Qt::Key_Right, "\r"},
        {Qt::Key_Down, "sehr gutes"},
        {Qt::Key_End, "\b\b\b\b"},
        {Qt::Key_Home, "\x7f\x7f"},
        {Qt::Key_Up, "\r\r  x"},
        {Qt::Key_PageDown, "\b\b\b"},
        // A word longer than a line, then one over three lines, each ending
        // inside a line that holds further words.
        {Qt::Key_Home, "Donaudampfschifffahrtsgesellschaftskapitänsmütze "},
        {Qt::Key_End, " " + QString(90, u'w') + " und so weiter"},
        {Qt::Key_Up, "\b\b\b\b\b\b\b\b"},
        {Qt::Key_Left, "  "},
        {Qt::Key_Right, "\r"},
    };
    for (const auto& edit : edits) {
      for (QPlainTextEdit* box : {Memo("Text2"), &plain}) {
        box->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(Focused(), box);
        if (edit.move != Qt::Key_unknown) Press(edit.move);
        Type(edit.keys);
      }
      // With the focus elsewhere neither box draws its cursor.
      QVERIFY(FocusBox("Text1"));
      QCOMPARE(Memo("Text2")->toPlainText(), plain.toPlainText());
      QCOMPARE(shown(Memo("Text2")), shown(&plain));
    }
    Memo("Text2")->setFont(QFont(QStringLiteral("Sans Serif"), 14, QFont::Bold));
    plain.setFont(Memo("Text2")->font());
    QCOMPARE(shown(Memo("Text2")), shown(&plain));
  }

  void tabLeavesMultiLineBox() {
    FormTable table = FocusTable();
    Row(table, "Text2").text = U"ab";
    Build(table);
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text2"));
    Press(Qt::Key_Tab);
    QTRY_COMPARE(Focused(), W("Command2"));
    QVERIFY(FocusBox("Text2"));
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(Focused(), W("Command1"));
    QCOMPARE(TextOf("Text2"), QStringLiteral("ab"));
  }
};

FORMS_TEST_MAIN(MultiLineTest, U"Testprogramm")
#include "multi_line_test.moc"
