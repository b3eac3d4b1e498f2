// The paste key is a typed character first: Ctrl+V reaches the box's
// CharTyped as code 22 before anything is pasted, and a handler that takes
// the character away also takes the paste away.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <cstdint>

#include "forms/testing/testing.h"
#include "forms/testing/window_fixture.h"

using forms::Event;
using forms::FormTable;
using forms::Kind;
using forms::testing::ToQString;
using forms::testing::WidgetOf;
using forms::testing::WindowOf;

namespace {

// Shows that Ctrl+V arrives as character 22 at a text box's CharTyped handler while the box still
// holds its old text, and that a handler setting the code to 0 stops the paste. PasteForm binds
// one recording handler to a single-line and a multi-line box. PasteKeyTest puts "X" on the
// clipboard, presses the key with the caret at the start, then compares the recorded codes and
// texts with what the widget finally shows.
class PasteForm : public forms::Form {
 public:
  explicit PasteForm(bool cancel) : Form(Table()) {
    // Both boxes get the same handler. It captures the pointer name by value, which stays good
    // after the loop because it points to a string literal.
    for (const char* name : {"Line", "Memo"}) {
      Bind({{name, Event::CharTyped, [this, cancel, name](std::int16_t& code) {
               codes << code;
               // What the box holds when its handler runs.
               seen << ToQString(TextBoxNamed(name).Text());
               // The code is recorded above before it is zeroed, so codes holds 22 in the
               // cancelling cases as well.
               if (cancel && code == 22) code = 0;
             }}});
    }
  }
  QList<int> codes;
  QStringList seen;

 private:
  // Static because the constructor calls it to initialise the base class, before codes and seen
  // exist.
  static FormTable Table() {
    // clang-format off
    return {
        .name = "Einfuegen", .caption = U"Einfügen",
        .width = 4000, .height = 2000,
        .controls = {
            {.kind = Kind::TextBox, .name = "Line",
             .left = 100, .top = 100, .width = 2000, .height = 375, .tab_index = 0,
             .text = U"ab"},
            {.kind = Kind::TextBox, .name = "Memo",
             .left = 100, .top = 600, .width = 2000, .height = 1000, .tab_index = 1,
             .text = U"ab", .multi_line = true},
        },
    };
    // clang-format on
  }
};

// Reads the widget itself, not the form's own view of the text. A box that is no QLineEdit is
// taken to be a QPlainTextEdit, so callers must pass one of these two.
QString Shown(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
}

}  // namespace

class PasteKeyTest : public forms::testing::WindowTest {
  Q_OBJECT

 private slots:
  void ctrlVIsTypedBeforeItPastes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("shown");
    QTest::newRow("single-line, left alone") << "Line" << false << "Xab";
    QTest::newRow("single-line, taken away") << "Line" << true << "ab";
    QTest::newRow("multi-line, left alone") << "Memo" << false << "Xab";
    QTest::newRow("multi-line, taken away") << "Memo" << true << "ab";
  }
  void ctrlVIsTypedBeforeItPastes() {
    QFETCH(QString, box);
    QFETCH(bool, cancel);
    QFETCH(QString, shown);
    // The clipboard has to be filled before the key is pressed. With nothing to paste, the text
    // would stay "ab" even where the paste is let through.
    QGuiApplication::clipboard()->setText(QStringLiteral("X"));
    PasteForm form(cancel);
    QVERIFY(forms::testing::ShowActive(form));
    QWidget* widget = WidgetOf(form, box.toStdString());
    widget->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), widget);
    // The caret goes before "ab" in either kind of box, so a paste gives "Xab" wherever the caret
    // stood after the focus change.
    if (auto* line = qobject_cast<QLineEdit*>(widget)) line->setCursorPosition(0);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
      memo->moveCursor(QTextCursor::Start);
    }

    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);

    // Comparing the whole list also proves that one key press calls the handler exactly once.
    QCOMPARE(form.codes, QList<int>{22});
    QCOMPARE(form.seen, QStringList{"ab"});  // Nothing pasted yet.
    QCOMPARE(Shown(widget), shown);
    QGuiApplication::clipboard()->clear();
  }
};

FORMS_TEST_MAIN(PasteKeyTest, U"Testprogramm")
#include "paste_key_test.moc"
