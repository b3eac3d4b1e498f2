// Titles and captions: read back as written and shown as they stand.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <string>

#include "test_form.h"

using forms::Event;
using forms::FormTable;
using forms::testing::FocusTable;
using forms::testing::FromQString;
using forms::testing::Row;
using forms::testing::ToQString;

// Gives a form and its labels, buttons and frames their captions, first through the table that
// Build takes and then with SetCaption on the shown form. After each way it checks two things:
// that Caption() returns the very text written, and that the Qt widget or window holds whatever
// makes that text appear unchanged. The two differ where Qt gives characters a meaning of their
// own.
class CaptionTest : public forms::testing::FormTest {
  Q_OBJECT

 private slots:
  void captionReadsBackAsWritten_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("plain") << "Text formatieren";
    QTest::newRow("blanks kept") << "  zwei  Blanks  ";
    QTest::newRow("empty") << "";
    QTest::newRow("one blank") << " ";
    // Qt reads a single [*] in a window title as the place of its modified sign and two in a row
    // as one literal mark. Captions with one, two and three marks would therefore each lose
    // something if passed on as they are.
    QTest::newRow("modified mark") << "Datei [*] offen";
    QTest::newRow("mark alone") << "[*]";
    QTest::newRow("marks doubled") << "[*][*]";
    QTest::newRow("three marks") << "a[*][*][*]b";
    QTest::newRow("nested brackets") << "[[*]]";
    QTest::newRow("umlauts and more") << QString::fromUtf8("Grüße € \U0001F600");
  }
  void captionReadsBackAsWritten() {
    QFETCH(QString, caption);
    FormTable table = FocusTable();
    table.caption = FromQString(caption);
    Build(table);
    QVERIFY(ShowActive());
    QCOMPARE(ToQString(form_->Caption()), caption);
    // The QWindow has the title after Qt has dealt with the marks; the widget's windowTitle()
    // would still hold them as they were set. The handle is there because the form has been shown.
    QCOMPARE(Window()->windowHandle()->title(), caption);

    // With another title in between, the old one cannot simply have stayed when the caption is set
    // again.
    form_->SetCaption(U"Zwischendurch");
    QCOMPARE(Window()->windowHandle()->title(), QStringLiteral("Zwischendurch"));
    form_->SetCaption(FromQString(caption));
    QCOMPARE(ToQString(form_->Caption()), caption);
    QCOMPARE(Window()->windowHandle()->title(), caption);
  }

  void applicationDisplayNameStaysUnset() {
    // A display name would be appended to every title bar.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QCOMPARE(forms::Application::Title(), std::u32string(U"Testprogramm"));
  }

  void captionsShowAsTheyStand_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("qt_text");
    // clang-format off
    QTest::newRow("label markup") << "Label1" << "<b>x</b>" << "<b>x</b>";
    QTest::newRow("label blanks") << "Label1" << " >  8 <" << " >  8 <";
    QTest::newRow("label ampersand") << "Label1" << "A & B" << "A & B";
    QTest::newRow("label CR") << "Label1" << "eins\rzwei" << "eins\nzwei";
    // CR LF is one line break, so it must not turn into two LFs.
    QTest::newRow("label CR LF") << "Label1" << "eins\r\nzwei" << "eins\nzwei";
    QTest::newRow("label empty") << "Label1" << "" << "";
    // Qt takes a single & on a button or frame for a shortcut mark, so it is doubled there. The
    // plain-text labels keep theirs single.
    QTest::newRow("button ampersand") << "Command1" << "&Ende" << "&&Ende";
    QTest::newRow("button blanks") << "Command1" << "E n d e " << "E n d e ";
    QTest::newRow("frame ampersand") << "Frame1" << "Daten & Fakten" << "Daten && Fakten";
    QTest::newRow("frame blank first") << "Frame1" << " Test mit Tab" << " Test mit Tab";
    // clang-format on
  }
  void captionsShowAsTheyStand() {
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QString, qt_text);
    const std::string name = control.toStdString();
    FormTable table = FocusTable();
    Row(table, name).text = FromQString(caption);
    Build(table);
    QVERIFY(ShowActive());
    QWidget* widget = W(name.c_str());
    const auto shown = [widget] {
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        // No row expects "?", so a label that is not plain text or does not wrap fails the
        // comparison.
        if (label->textFormat() != Qt::PlainText || !label->wordWrap()) return QStringLiteral("?");
        return label->text();
      }
      if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
      return qobject_cast<QGroupBox*>(widget)->title();
    };
    // Whatever is neither a label nor a button is taken for a frame here, as in `shown` above;
    // rows for another kind of control need a branch in both.
    forms::CaptionedControl& captioned = control.startsWith("Label") ? form_->LabelNamed(name)
                                         : control.startsWith("Command")
                                             ? form_->CommandButtonNamed(name)
                                             : form_->FrameNamed(name);
    QCOMPARE(ToQString(captioned.Caption()), caption);
    QCOMPARE(shown(), qt_text);

    // A different caption first, so that the second call really changes something and must convert
    // the text just as Build did.
    captioned.SetCaption(U"anders");
    captioned.SetCaption(FromQString(caption));
    QCOMPARE(ToQString(captioned.Caption()), caption);
    QCOMPARE(shown(), qt_text);
  }

  void ampersandMakesNoShortcut() {
    FormTable table = FocusTable();
    Row(table, "Command1").text = U"&Los";
    Build(table);
    int clicks = 0;
    form_->Bind({{"Command1", Event::Click, [&] { ++clicks; }}});
    QVERIFY(ShowActive());
    // Alt+L would click the button if the & in "&Los" marked a shortcut. It is sent to the window
    // and to the focused widget, to cover both ways in.
    QTest::keyClick(Window(), Qt::Key_L, Qt::AltModifier);
    QTest::keyClick(Focused(), Qt::Key_L, Qt::AltModifier);
    QCoreApplication::processEvents();
    QCOMPARE(clicks, 0);
    // The real click shows that the handler is bound, without which the zero above would prove
    // nothing.
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    QCOMPARE(clicks, 1);
  }
};

FORMS_TEST_MAIN(CaptionTest, U"Testprogramm")
#include "caption_test.moc"
