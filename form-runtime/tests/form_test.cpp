// The form runtime on real widgets: small windows built from test tables,
// driven with real keys and clicks, read back as the user sees them.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QImage>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>  // std::unique_ptr
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/testing/testing.h"
#include "forms/text.h"

using forms::ControlRow;
using forms::Event;
using forms::FormTable;
using forms::Kind;
using forms::testing::FromQString;
using forms::testing::ScriptedBoxes;
using forms::testing::ShownBox;
using forms::testing::ToQString;
using forms::testing::WidgetOf;
using forms::testing::WindowOf;

namespace {

// A window from a test's own table; its handlers record what they saw.
class TestForm : public forms::Form {
 public:
  explicit TestForm(const FormTable& table) : Form(table) {}

  using Form::Bind;
  using Form::CommandButtonNamed;
  using Form::FrameNamed;
  using Form::LabelNamed;
  using Form::TextBoxNamed;
  using Form::TimerNamed;

  /// Records each GotFocus of the named controls, then runs `then`.
  void RecordGotFocus(const std::vector<std::string>& names, std::function<void()> then = {}) {
    // Each name gets a binding of its own, and the lambda copies both the name and `then`, because
    // it runs long after this loop and the caller's arguments are gone. The name is noted before
    // `then` runs, so a handler that moves the focus on gives the order in which the controls were
    // entered: Text2 first, then Text1.
    for (const std::string& name : names) {
      Bind({{name, Event::GotFocus, [this, name, then] {
               got_focus << QString::fromStdString(name);
               if (then) then();
             }}});
    }
  }

  /// Records each code that the control's (or the window's) CharTyped
  /// receives; `change` may then change it.
  void RecordCharTyped(const std::string& name, std::function<void(std::int16_t&)> change = {}) {
    // The code is noted before `change` touches it, so `codes` shows what this handler was given,
    // not what it passed on. With key preview, a window handler that turns 97 into 98 leaves 97
    // here, and the control's own handler then adds 98.
    Bind({{name, Event::CharTyped, [this, name, change](std::int16_t& code) {
             codes << code;
             receivers << QString::fromStdString(name);
             if (change) change(code);
           }}});
  }

  // Names of the controls in the order their GotFocus ran; a control entered twice stands here
  // twice.
  QStringList got_focus;
  // Grows in step with `receivers`: entry i of one belongs to entry i of the other. A test that
  // clears one in the middle must clear the other too if it goes on to compare both.
  QList<int> codes;
  QStringList receivers;
};

// Two text boxes with a button between them in the tab order, a label and a
// frame that never take the focus, and a second button. The table order
// differs from the tab order on purpose.
FormTable FocusTable() {
  // clang-format off
  return {
      .name = "Testfenster",
      .caption = U"Test",
      .left = 1500, .top = 1200, .width = 6000, .height = 4500,
      .controls = {
          {.kind = Kind::Label, .name = "Label1",
           .left = 120, .top = 3600, .width = 2000, .height = 300, .text = U"Etikett"},
          {.kind = Kind::TextBox, .name = "Text2",
           .left = 120, .top = 1200, .width = 3000, .height = 1500, .tab_index = 2,
           .multi_line = true},
          {.kind = Kind::CommandButton, .name = "Command1",
           .left = 3600, .top = 120, .width = 1200, .height = 500, .tab_index = 1,
           .text = U"Los"},
          {.kind = Kind::TextBox, .name = "Text1",
           .left = 120, .top = 120, .width = 3000, .height = 375, .tab_index = 0},
          {.kind = Kind::Frame, .name = "Frame1",
           .left = 3480, .top = 1200, .width = 2400, .height = 1500, .tab_index = 3,
           .text = U"Rahmen"},
          {.kind = Kind::CommandButton, .name = "Command2",
           .left = 3600, .top = 3600, .width = 1200, .height = 500, .tab_index = 4,
           .text = U"Ende"},
          {.kind = Kind::Timer, .name = "Timer1", .interval = 20, .enabled = false},
      },
  };
  // clang-format on
}

// Gives a reference into the table so that a test can alter one row before it builds the form.
// Adding to `table.controls` afterwards may move the rows and leave the reference dangling. A
// misspelt name throws instead of quietly leaving the table as it was.
ControlRow& Row(FormTable& table, const std::string& name) {
  for (ControlRow& row : table.controls) {
    if (row.name == name) return row;
  }
  // Thrown out of the test function, so a wrong row name shows up as a failure at once.
  throw std::logic_error("the test table has no " + name);
}

// Counts `count` ticks of a timer of `interval` milliseconds started now: as
// long as a timer of the form would take to tick if it were running.
bool WaitIntervals(int interval, int count) {
  // Waiting on a second timer, rather than sleeping, keeps the event loop running, so a form timer
  // that is wrongly active gets its chance to tick. For an interval of 20 and a count of 3 this
  // takes about 60 ms.
  QTimer witness;
  witness.setTimerType(Qt::PreciseTimer);
  int ticks = 0;
  QObject::connect(&witness, &QTimer::timeout, [&ticks] { ++ticks; });
  witness.start(interval);
  // False means that even the witness did not tick often enough within 5 seconds. Callers have to
  // check it, or a "no ticks" result would prove nothing on a stalled machine.
  return QTest::qWaitFor([&ticks, count] { return ticks >= count; }, 5000);
}

}  // namespace

// Each private slot is a test that QtTest finds by its signature, and a slot with the same name
// plus `_data` supplies its rows. A test goes through the same stages: alter a copy of the table,
// Build, bind the handlers, ShowActive, then drive the widgets and read them back. As the class
// with Q_OBJECT stands in a .cpp file, the generated form_test.moc has to be included at the end.
class FormTest : public QObject {
  Q_OBJECT

 private:
  // Owns the form under test. Build replaces it and cleanup destroys it, so references, widgets
  // and timers taken from it are good only until the end of the same test or the next Build.
  std::unique_ptr<TestForm> form_;

  // Creates the form without showing it. Tests bind their handlers between Build and ShowActive,
  // since Load and the first GotFocus come with the showing and would otherwise be missed.
  void Build(const FormTable& table = FocusTable()) { form_ = std::make_unique<TestForm>(table); }
  // Shows the form and waits until its window is the active one. Before that no control has the
  // focus, so Focused() could be null and the keys sent by Press and Type would have no target.
  [[nodiscard]] bool ShowActive() {
    form_->Show();
    return QTest::qWaitForWindowActive(WindowOf(*form_));
  }
  QWidget* Window() { return WindowOf(*form_); }
  QWidget* W(const char* name) { return WidgetOf(*form_, name); }
  // Null when the control is not a QLineEdit. Shown and Highlighted rely on that to tell a
  // single-line box from a multi-line one, which is a QPlainTextEdit.
  QLineEdit* Line(const char* name) { return qobject_cast<QLineEdit*>(W(name)); }
  QPlainTextEdit* Memo(const char* name) { return qobject_cast<QPlainTextEdit*>(W(name)); }
  forms::TextBox& Box(const char* name) { return form_->TextBoxNamed(name); }
  // Reads the text through the form's own interface, where a line break is CR LF and counts as two
  // characters. Shown reads the widget instead, where the same break is one LF.
  QString TextOf(const char* name) { return ToQString(Box(name).Text()); }
  static QWidget* Focused() { return QApplication::focusWidget(); }

  // The text the user sees in a box, each line break as LF.
  QString Shown(const char* name) {
    // The raw text is used because toPlainText would turn no-break spaces into ordinary blanks and
    // so hide a wrong character. Raw text marks the end of a paragraph with U+2029, which becomes
    // LF here; a U+2028 would stay visible as such.
    if (QLineEdit* line = Line(name)) return line->text();
    return Memo(name)->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
  }
  // The part of a box the user sees highlighted, each line break as LF.
  QString Highlighted(const char* name) {
    // Asks the widget and not the form. The two differ on purpose while the box lacks the focus:
    // SelLength may be 4 while the widget has nothing selected and this gives an empty string.
    if (QLineEdit* line = Line(name)) return line->selectedText();
    return Memo(name)->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
  }

  // The target is whatever has the focus at the moment of the call, so a handler that moves the
  // focus also redirects the next key. Wait for the focus first when an earlier step may still be
  // changing it.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Focused(), key, modifiers);
  }
  // Types each character into the focused control as its key would; CR is
  // Enter, BS Backspace and DEL Delete.
  static void Type(const QString& keys) {
    // Going through UTF-32 makes a character outside the basic plane one key press. U+1F600 is two
    // QChars, and a loop over those would send two halves, each of them no character at all.
    for (char32_t c : keys.toUcs4()) {
      switch (c) {
        case U'\r':
          Press(Qt::Key_Return);
          break;
        case U'\b':
          Press(Qt::Key_Backspace);
          break;
        case 0x7F:
          Press(Qt::Key_Delete);
          break;
        default:
          // asciiToKey knows ASCII alone, so other characters go out with an unknown key code and
          // are carried by the event's text. The focus is looked up anew for each character.
          QTest::sendKeyEvent(QTest::Click, Focused(),
                              c < 0x80 ? QTest::asciiToKey(static_cast<char>(c)) : Qt::Key_unknown,
                              QString::fromUcs4(&c, 1), Qt::NoModifier);
      }
    }
  }
  // Moves the cursor of the focused box to the end of its text.
  static void PressEnd() {
    // In a QPlainTextEdit the End key alone stops at the end of the line; Ctrl+End goes to the end
    // of the document. In a single-line box plain End is enough.
    const bool multi_line = qobject_cast<QPlainTextEdit*>(Focused()) != nullptr;
    Press(Qt::Key_End, multi_line ? Qt::ControlModifier : Qt::NoModifier);
  }
  // Sends an input method's commit string to the focused control.
  static void Commit(const QString& text) {
    // A commit arrives as one event with the whole string and no key presses, so it takes another
    // way into the control than Type does.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(Focused(), &event);
  }
  // Sets the focus through the form, as a handler would, and waits up to 5 seconds for the toolkit
  // to follow. Comparing with W(name) makes sure that the named control has it, not just some
  // control.
  [[nodiscard]] bool FocusBox(const char* name) {
    Box(name).SetFocus();
    return QTest::qWaitFor([&] { return Focused() == W(name); }, 5000);
  }

 private slots:
  // The clipboard outlives the form and is shared by the whole process; without this a paste could
  // pick up text left by the test before.
  void init() { QGuiApplication::clipboard()->clear(); }
  // Runs after every row, failed ones included. The form goes first; then no top-level widget may
  // be left over, so a forgotten dialog or menu is reported against the test that left it and
  // cannot take the focus from the next one.
  void cleanup() {
    form_.reset();
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  // Tables, geometry, stacking, binding.

  void twipsBecomePixels() {
    // Table sizes are in twips, 15 to a pixel: left 1500 becomes 100 and width 6000 becomes 400.
    // Fractions are dropped, as the button's height shows with 500 / 15 = 33.3 giving 33, and the
    // label's width with 2000 / 15 = 133.3 giving 133.
    Build();
    QVERIFY(ShowActive());
    QCOMPARE(Window()->geometry(), QRect(100, 80, 400, 300));
    QCOMPARE(W("Text1")->geometry(), QRect(8, 8, 200, 25));
    QCOMPARE(W("Text2")->geometry(), QRect(8, 80, 200, 100));
    QCOMPARE(W("Command1")->geometry(), QRect(240, 8, 80, 33));
    QCOMPARE(W("Label1")->geometry(), QRect(8, 240, 133, 20));
    QCOMPARE(W("Frame1")->geometry(), QRect(232, 80, 160, 100));
    // Nothing moves when the window is resized.
    Window()->resize(600, 500);
    // The window system may apply the new size later, hence the retry. Only then does the button's
    // unchanged place say anything.
    QTRY_COMPARE(Window()->size(), QSize(600, 500));
    QCOMPARE(W("Command2")->geometry(), QRect(240, 240, 80, 33));
  }

  // 60000 twips would be 4000 pixels. A left edge below that shows that the table's place was
  // ignored, while its size, 400 by 300, still holds.
  void systemPlacesAWindowWithoutStoredPlace() {
    FormTable table = FocusTable();
    table.start_up_position = forms::StartUpPosition::WindowsDefault;
    table.left = 60000;
    table.top = 60000;
    Build(table);
    QVERIFY(ShowActive());
    QCOMPARE(Window()->size(), QSize(400, 300));
    QVERIFY(Window()->geometry().left() < 4000);
  }

  void fontAndIconFromTheTable() {
    // The table keeps just a pointer to the picture, so the picture is static and outlives every
    // form built from it. Each string is a row of pixels and each character a colour: 9 comes out
    // as opaque red, C as blue and a dot as transparent.
    static const forms::Picture kIcon{{"9999", "9..9", "9..9", "CCCC"}};
    FormTable table = FocusTable();
    table.icon = &kIcon;
    Row(table, "Text2").font = forms::FontSetting{"MS Sans Serif", 9.75, true};
    Build(table);
    QVERIFY(ShowActive());
    QCOMPARE(W("Text2")->font().pointSizeF(), 9.75);
    QVERIFY(W("Text2")->font().bold());
    QVERIFY(!W("Text1")->font().bold());
    // Asked for at its own 4 by 4 size so that no scaling blends the pixels. pixel takes x before
    // y: (2, 3) is the third character of the last row, a C, and (1, 1) is a dot, of which just
    // the alpha counts.
    const QImage icon = Window()->windowIcon().pixmap(4, 4).toImage();
    QCOMPARE(icon.size(), QSize(4, 4));
    QCOMPARE(icon.pixel(0, 0), 0xFFFF0000u);
    QCOMPARE(qAlpha(icon.pixel(1, 1)), 0);
    QCOMPARE(icon.pixel(2, 3), 0xFF0000FFu);
  }

  void controlsStackInTableOrder_data() {
    QTest::addColumn<bool>("label_first");
    QTest::newRow("label first") << true;
    QTest::newRow("button first") << false;
  }
  // Two overlapping controls are built in both orders; the row that comes first in the table lies
  // on top. In pixels the label covers x 10 to 109 and y 10 to 59, the button x 50 to 149 and y 30
  // to 79.
  void controlsStackInTableOrder() {
    QFETCH(bool, label_first);
    // clang-format off
    const ControlRow label{.kind = Kind::Label, .name = "Label1",
                           .left = 150, .top = 150, .width = 1500, .height = 750, .text = U"Oben?"};
    const ControlRow button{.kind = Kind::CommandButton, .name = "Command1",
                            .left = 750, .top = 450, .width = 1500, .height = 750, .tab_index = 0,
                            .text = U"Unten?"};
    Build({.name = "Testfenster", .width = 4500, .height = 3000,
           .controls = label_first ? std::vector{label, button} : std::vector{button, label}});
    // clang-format on
    QVERIFY(ShowActive());
    // The point (75, 45) lies in the overlap, so childAt names the upper control there. The two
    // points checked afterwards lie in one control each, (20, 20) in the label and (140, 70) in
    // the button, and prove that both are where they should be.
    QWidget* on_top = Window()->childAt(QPoint(75, 45));  // Inside both.
    QCOMPARE(on_top, label_first ? W("Label1") : W("Command1"));
    QCOMPARE(Window()->childAt(QPoint(20, 20)), W("Label1"));
    QCOMPARE(Window()->childAt(QPoint(140, 70)), W("Command1"));
  }

  // The handler notes whether the window was visible when it ran. One entry, false, proves two
  // things at once: Load came before the showing, and the second Show did not run it again.
  void loadRunsOnceBeforeTheWindowShows() {
    Build();
    QList<bool> visible_at_load;
    form_->Bind({{"Testfenster", Event::Load, [&] { visible_at_load << Window()->isVisible(); }}});
    QVERIFY(ShowActive());
    form_->Show();
    QCOMPARE(visible_at_load, QList<bool>{false});
    // The lowest TabIndex gets the focus, not the first row.
    QCOMPARE(Focused(), W("Text1"));
  }

  // A Load handler may open a modal box although its own window is not up yet. Afterwards the form
  // has to appear as usual, with the focus in Text1 and exactly one GotFocus for it, despite the
  // box having had the focus before.
  void loadHandlerOpensRealBox() {
    Build();
    int returned = 0;
    form_->Bind({{"Testfenster", Event::Load, [&] {
                    forms::MsgBox(U"Willkommen");
                    ++returned;
                  }}});
    form_->RecordGotFocus({"Text1"});
    QString shown;
    // Has to be arranged before ShowActive: the box opens inside Show, which does not return until
    // something has closed the box.
    forms::testing::WhenModalBoxShows([&](QWidget* box) {
      shown = qobject_cast<QMessageBox*>(box)->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(ShowActive());
    QCOMPARE(returned, 1);
    QCOMPARE(shown, QStringLiteral("Willkommen"));
    QTRY_COMPARE(Focused(), W("Text1"));
    QTRY_COMPARE(form_->got_focus, QStringList{"Text1"});
  }

  void bindFailsLoudly_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("event");
    QTest::newRow("unknown control") << "Text9" << int(Event::Click);
    QTest::newRow("label takes no focus") << "Label1" << int(Event::GotFocus);
    QTest::newRow("label takes no keys") << "Label1" << int(Event::CharTyped);
    QTest::newRow("frame takes no focus") << "Frame1" << int(Event::GotFocus);
    QTest::newRow("timer has no click") << "Timer1" << int(Event::Click);
    QTest::newRow("timer takes no focus") << "Timer1" << int(Event::GotFocus);
    QTest::newRow("text box has no tick") << "Text1" << int(Event::Timer);
    QTest::newRow("button has no tick") << "Command1" << int(Event::Timer);
    QTest::newRow("text box has no load") << "Text1" << int(Event::Load);
    QTest::newRow("window has no tick") << "Testfenster" << int(Event::Timer);
    QTest::newRow("window takes no focus") << "Testfenster" << int(Event::GotFocus);
  }
  void bindFailsLoudly() {
    QFETCH(QString, control);
    QFETCH(int, event);
    Build();
    const auto kind = static_cast<Event>(event);
    // The handler gets the shape that the event calls for, so that a throw can come only from the
    // control and event not fitting together. With a plain handler the CharTyped row would throw
    // for its shape and prove nothing about labels.
    forms::Binding binding{control.toStdString(), kind, forms::Handler([] {})};
    if (kind == Event::CharTyped) binding.handler = forms::CharHandler([](std::int16_t&) {});
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->Bind({binding}));
  }

  // The counterpart to the refusals above: one Bind call takes bindings for the window, boxes, a
  // button and the timer together. A Bind that refused everything would pass the other test but
  // not this one.
  void bindTakesEveryEventItsControlHas() {
    Build();
    const auto handler = [] {};
    const auto char_handler = [](std::int16_t&) {};
    QVERIFY_THROWS_NO_EXCEPTION(form_->Bind({
        {"Testfenster", Event::Load, handler},
        {"Testfenster", Event::CharTyped, char_handler},
        {"Text1", Event::GotFocus, handler},
        {"Text1", Event::CharTyped, char_handler},
        {"Text2", Event::GotFocus, handler},
        {"Command1", Event::Click, handler},
        {"Command1", Event::GotFocus, handler},
        {"Command1", Event::CharTyped, char_handler},
        {"Timer1", Event::Timer, handler},
    }));
    // A handler of the wrong shape for its event.
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             form_->Bind({{"Text1", Event::CharTyped, forms::Handler(handler)}}));
    // The shapes are checked in both directions: a plain handler is refused for CharTyped, and
    // here a character handler is refused for Click.
    QVERIFY_THROWS_EXCEPTION(
        std::logic_error,
        form_->Bind({{"Command1", Event::Click, forms::CharHandler(char_handler)}}));
  }

  // A lookup fails both for an unknown name and for a name whose control is of another kind, as
  // with Label1 asked for as a text box. The lookup of Text2 at the end shows that a good name
  // still works.
  void lookupOfAMissingControlThrows() {
    Build();
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->TextBoxNamed("Text9"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->TextBoxNamed("Label1"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->LabelNamed("Text1"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->CommandButtonNamed("Frame1"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->FrameNamed("Command1"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->TimerNamed("Text1"));
    QVERIFY_THROWS_NO_EXCEPTION(form_->TextBoxNamed("Text2"));

    // Names must be unique within a form, and the window's own name counts as one of them, since
    // Bind addresses the window by name just as it does a control. A clash is refused by the
    // constructor, before there is any window.
    FormTable twice = FocusTable();
    twice.controls.push_back({.kind = Kind::Label, .name = "Text1"});
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TestForm{twice});
    FormTable windows_name = FocusTable();
    windows_name.controls.push_back({.kind = Kind::Label, .name = "Testfenster"});
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TestForm{windows_name});
  }

  // Titles and captions.

  void captionReadsBackAsWritten_data() {
    // Qt reads "[*]" in a window title as the place for the "modified" mark: a single one is
    // removed, and a doubled one shows as one. The rows hold single, double, triple and nested
    // marks because each needs the right number of extra marks to come out unchanged.
    QTest::addColumn<QString>("caption");
    QTest::newRow("plain") << "Text formatieren";
    QTest::newRow("blanks kept") << "  zwei  Blanks  ";
    QTest::newRow("empty") << "";
    QTest::newRow("one blank") << " ";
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
    // Two readings are needed. Caption() tells what the form remembers; the title of the window
    // handle is what Qt passed on to the window system after dealing with the marks. An escape
    // that was left out or doubled shows up only in the second.
    QCOMPARE(ToQString(form_->Caption()), caption);
    QCOMPARE(Window()->windowHandle()->title(), caption);

    // Another caption goes in between, so the last checks see the work of SetCaption and not a
    // title still standing from the table.
    form_->SetCaption(U"Zwischendurch");
    QCOMPARE(Window()->windowHandle()->title(), QStringLiteral("Zwischendurch"));
    form_->SetCaption(FromQString(caption));
    QCOMPARE(ToQString(form_->Caption()), caption);
    QCOMPARE(Window()->windowHandle()->title(), caption);
  }

  void applicationDisplayNameStaysUnset() {
    // A display name would be appended to every title bar.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    // The form's own title, used by boxes that are given none, is kept apart from Qt's display
    // name. It is the second argument of FORMS_TEST_MAIN at the end of the file.
    QCOMPARE(forms::Application::Title(), std::u32string(U"Testprogramm"));
  }

  // `caption` is what the form must give back and `qt_text` what the widget must hold to show it.
  // They differ in two cases: buttons and frames need "&&" to show one "&", as Qt takes a single
  // one for a shortcut, and line breaks in a label become LF. A label in plain text needs no
  // doubling.
  void captionsShowAsTheyStand_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("qt_text");
    // clang-format off
    QTest::newRow("label markup") << "Label1" << "<b>x</b>" << "<b>x</b>";
    QTest::newRow("label blanks") << "Label1" << " >  8 <" << " >  8 <";
    QTest::newRow("label ampersand") << "Label1" << "A & B" << "A & B";
    QTest::newRow("label CR") << "Label1" << "eins\rzwei" << "eins\nzwei";
    QTest::newRow("label CR LF") << "Label1" << "eins\r\nzwei" << "eins\nzwei";
    QTest::newRow("label empty") << "Label1" << "" << "";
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
    // A label that is not set to plain text, or that does not wrap, gives "?". No row expects
    // that, so a wrong setting fails the comparison without a check of its own.
    const auto shown = [widget] {
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->textFormat() != Qt::PlainText || !label->wordWrap()) return QStringLiteral("?");
        return label->text();
      }
      if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
      return qobject_cast<QGroupBox*>(widget)->title();
    };
    // Each kind has its own lookup, which throws on a control of another kind, so the start of the
    // name picks the right one. The three results share CaptionedControl, which has the caption
    // functions used below.
    forms::CaptionedControl& captioned = control.startsWith("Label") ? form_->LabelNamed(name)
                                         : control.startsWith("Command")
                                             ? form_->CommandButtonNamed(name)
                                             : form_->FrameNamed(name);
    QCOMPARE(ToQString(captioned.Caption()), caption);
    QCOMPARE(shown(), qt_text);

    // The same caption is set again after another one, so SetCaption has to convert it just as the
    // constructor did.
    captioned.SetCaption(U"anders");
    captioned.SetCaption(FromQString(caption));
    QCOMPARE(ToQString(captioned.Caption()), caption);
    QCOMPARE(shown(), qt_text);
  }

  // Alt+L is sent to the window and to the focused control, since a shortcut could be reached
  // either way. The mouse click at the end shows that the handler was bound all along; without it,
  // zero clicks would prove little.
  void ampersandMakesNoShortcut() {
    FormTable table = FocusTable();
    Row(table, "Command1").text = U"&Los";
    Build(table);
    int clicks = 0;
    form_->Bind({{"Command1", Event::Click, [&] { ++clicks; }}});
    QVERIFY(ShowActive());
    QTest::keyClick(Window(), Qt::Key_L, Qt::AltModifier);
    QTest::keyClick(Focused(), Qt::Key_L, Qt::AltModifier);
    QCoreApplication::processEvents();
    QCOMPARE(clicks, 0);
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    QCOMPARE(clicks, 1);
  }

  // Characters and line breaks in text boxes.

  void textCountsCharactersNotToolkitUnits_data() {
    // Text positions are in characters, where Qt counts UTF-16 units. U+1F600 is one character but
    // two units, so every position behind it differs by one between the two, and in a multi-line
    // box each line break shifts them again: two characters against one in Qt.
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
    // Text1 gets 5 characters and Text2 gets 7, as CR and LF count one each. Characters 1 and 2
    // are the emoji and the no-break space; that selection is 3 units long inside Qt.
    const std::u32string text = multi ? U"a\U0001F600\u00A0b\r\nc" : U"a\U0001F600\u00A0bc";
    Box(name).SetText(text);
    QVERIFY(Box(name).Text() == text);
    QVERIFY(Shown(name).contains(QChar(0x00A0)));

    Box(name).SetSelStart(1);
    Box(name).SetSelLength(2);
    QCOMPARE(Box(name).SelStart(), 1);
    QCOMPARE(Box(name).SelLength(), 2);
    QVERIFY(FocusBox(name));
    QCOMPARE(Highlighted(name), QString::fromUtf8("\U0001F600\u00A0"));

    PressEnd();
    // With the cursor at the end, SelStart is the length in characters: 5 or 7. The emoji typed
    // next moves it by one, not by two.
    QCOMPARE(Box(name).SelStart(), static_cast<int>(text.size()));
    QCOMPARE(Box(name).SelLength(), 0);
    Type(QString::fromUtf8("\U0001F600"));
    QCOMPARE(Box(name).SelStart(), static_cast<int>(text.size()) + 1);
    QVERIFY(Box(name).Text() == text + U"\U0001F600");
    // A no-break space must not have turned into an ordinary blank on its way through the widget;
    // the text set here contains no blank of its own.
    QVERIFY(Box(name).Text().find(U' ') == std::u32string::npos);
  }

  // In "ab\r\ncd" the characters stand at a 0, b 1, CR 2, LF 3, c 4 and d 5, and the end is 6.
  // Position 3 falls between CR and LF, where no cursor can stand, so it moves back to 2.
  void selStartInsideLineBreakMovesToItsStart() {
    Build();
    QVERIFY(ShowActive());
    forms::TextBox& text2 = Box("Text2");
    text2.SetText(U"ab\r\ncd");
    QCOMPARE(TextOf("Text2"), QStringLiteral("ab\r\ncd"));
    // The same steps run without and with the focus, because a box without it shows no selection
    // and still has to answer with the same numbers.
    for (bool focused : {false, true}) {
      if (focused) QVERIFY(FocusBox("Text2"));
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
      // From 4, two characters are left, so a length of 99 gives 2. The last round leaves "cd"
      // selected with the focus in the box, which the check after the loop sees on the screen.
      text2.SetSelStart(4);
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
  // A lone CR, a lone LF and a CR LF pair all read back as CR LF, in a single-line box as well.
  // The positions follow the result and not the input: "a\nb" becomes four characters, so 2 is
  // inside the break and moves to 1, and three characters are left from there.
  void lineBreaksSetByCodeReadBack() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    Box(name).SetText(FromQString(text));
    QCOMPARE(TextOf(name), QStringLiteral("a\r\nb"));
    Box(name).SetSelStart(2);
    QCOMPARE(Box(name).SelStart(), 1);
    Box(name).SetSelLength(3);
    QCOMPARE(Box(name).SelLength(), 3);
  }

  // By itself QPlainTextEdit answers Shift+Enter with U+2028, a line break inside the paragraph.
  // Here it has to make a new paragraph as Enter does; Shown would give the U+2028 back unchanged
  // and fail. The final 9 is three letters and three breaks of two.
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
    QCOMPARE(Box("Text2").SelStart(), 9);
  }

  // Selection.

  void selStartThenSelLength_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("focused");
    QTest::newRow("single-line with focus") << "Text1" << true;
    QTest::newRow("single-line without focus") << "Text1" << false;
    QTest::newRow("multi-line with focus") << "Text2" << true;
    QTest::newRow("multi-line without focus") << "Text2" << false;
  }
  // Setting SelStart also drops the length to 0, so code has to set the start first and the length
  // second. In "Hallo Welt", start 3 and length 4 cover "lo W"; the new start 1 then leaves
  // nothing selected.
  void selStartThenSelLength() {
    QFETCH(QString, box);
    QFETCH(bool, focused);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    if (focused) {
      QVERIFY(FocusBox(name));
    } else {
      W("Command1")->setFocus();
      QTRY_COMPARE(Focused(), W("Command1"));
    }
    forms::TextBox& text_box = Box(name);
    text_box.SetText(U"Hallo Welt");
    text_box.SetSelStart(3);
    QCOMPARE(text_box.SelStart(), 3);
    QCOMPARE(text_box.SelLength(), 0);
    text_box.SetSelLength(4);
    QCOMPARE(text_box.SelStart(), 3);
    QCOMPARE(text_box.SelLength(), 4);
    // Without the focus the form still reports length 4 while the widget has nothing highlighted:
    // the selection is remembered and not drawn.
    QCOMPARE(Highlighted(name), focused ? QStringLiteral("lo W") : QString());
    text_box.SetSelStart(1);
    QCOMPARE(text_box.SelStart(), 1);
    QCOMPARE(text_box.SelLength(), 0);
    QCOMPARE(Highlighted(name), QString());
  }

  void selectionSetByCodeShowsOnTab_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("back");
    // clang-format off
    QTest::newRow("single-line, Tab") << "Text1" << "Command2" << false;
    QTest::newRow("single-line, Shift+Tab") << "Text1" << "Command1" << true;
    QTest::newRow("multi-line, Tab") << "Text2" << "Command1" << false;
    QTest::newRow("multi-line, Shift+Tab") << "Text2" << "Command2" << true;
    // clang-format on
  }
  // A selection set while the box is out of focus has to appear when the user tabs in. Each row
  // starts from the neighbour in the tab order Text1, Command1, Text2, Command2, so a single key
  // press reaches the box; the frame, with TabIndex 3, is passed over.
  void selectionSetByCodeShowsOnTab() {
    QFETCH(QString, box);
    QFETCH(QString, from);
    QFETCH(bool, back);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    W(from.toLatin1())->setFocus();
    QTRY_COMPARE(Focused(), W(from.toLatin1()));
    forms::TextBox& text_box = Box(name);
    text_box.SetText(U"eins zwei drei");
    text_box.SetSelStart(5);
    text_box.SetSelLength(4);
    QCOMPARE(text_box.SelStart(), 5);
    QCOMPARE(text_box.SelLength(), 4);
    QCOMPARE(Highlighted(name), QString());

    // Qt reports Shift+Tab as a key of its own, Key_Backtab, and with Shift still held.
    Press(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QTRY_COMPARE(Focused(), W(name));
    QCOMPARE(Highlighted(name), QStringLiteral("zwei"));
    QCOMPARE(text_box.SelStart(), 5);
    QCOMPARE(text_box.SelLength(), 4);
  }

  // QLineEdit by itself selects its whole text when it is entered with Tab, and the next key would
  // then replace it. All the ways in are tried: the first focus of the window, Shift+Tab, and Tab
  // wrapping round from the last control.
  void tabIntoSingleLineBoxSelectsNothing() {
    FormTable table = FocusTable();
    Row(table, "Text1").text = U"Hallo";
    Build(table);
    QVERIFY(ShowActive());
    QCOMPARE(Focused(), W("Text1"));
    QCOMPARE(Highlighted("Text1"), QString());
    Press(Qt::Key_Tab);
    QTRY_COMPARE(Focused(), W("Command1"));
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(Focused(), W("Text1"));
    QCOMPARE(Highlighted("Text1"), QString());
    QCOMPARE(Box("Text1").SelLength(), 0);
    W("Command2")->setFocus();
    QTRY_COMPARE(Focused(), W("Command2"));
    Press(Qt::Key_Tab);  // Wraps round.
    QTRY_COMPARE(Focused(), W("Text1"));
    QCOMPARE(Highlighted("Text1"), QString());
  }

  void selectionHidesWhileAnotherControlHasFocus_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("single-line") << "Text1";
    QTest::newRow("multi-line") << "Text2";
  }
  void selectionHidesWhileAnotherControlHasFocus() {
    QFETCH(QString, box);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    QVERIFY(FocusBox(name));
    Type("Hallo Welt");
    // The cursor moves left from 10 to 6 with the anchor at 10. SelStart is the lower end of the
    // selection wherever the cursor is, so it reads 6 and not 10.
    for (int i = 0; i < 4; ++i) Press(Qt::Key_Left, Qt::ShiftModifier);  // The user selects.
    QCOMPARE(Highlighted(name), QStringLiteral("Welt"));

    // The tab order has a button next to either box, so Tab always leaves the box and Shift+Tab
    // comes straight back. The selection was made by the user here, and it has to survive the trip
    // like one set by code.
    Press(Qt::Key_Tab);
    QTRY_VERIFY(Focused() != W(name));
    QCOMPARE(Highlighted(name), QString());
    QCOMPARE(Box(name).SelStart(), 6);
    QCOMPARE(Box(name).SelLength(), 4);

    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(Focused(), W(name));
    QCOMPARE(Highlighted(name), QStringLiteral("Welt"));
  }

  // MaxLength.

  void typingKeepsMaxLength_data() {
    // A key is refused when the text it would leave is longer than MaxLength, and a refused key
    // beeps once. Keys that only delete always work, even in a text that is too long already. A
    // limit of 0 means none, and a line break counts two.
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
    QTest::newRow("fills up, then refuses") << "Text1" << "abc" << 5 << 3 << 0 << "defg" << "abcde"
                                            << 2;
    QTest::newRow("replaces a selection") << "Text1" << "abcde" << 5 << 1 << 2 << "x" << "axde" << 0;
    QTest::newRow("backspace in a full box") << "Text1" << "abcde" << 5 << 5 << 0 << "\b" << "abcd"
                                             << 0;
    QTest::newRow("overlong: backspace") << "Text1" << "abcdefgh" << 5 << 8 << 0 << "\b\b"
                                         << "abcdef" << 0;
    QTest::newRow("overlong: delete") << "Text1" << "abcdefgh" << 5 << 0 << 0 << "\x7f"
                                      << "bcdefgh" << 0;
    // Code may set more than MaxLength, here 8 characters against 5. Typing is then measured by
    // its result: replacing 2 characters by 1 leaves 7 and is refused, while replacing 4 by 1
    // leaves 5 and goes in.
    QTest::newRow("overlong: typing refused") << "Text1" << "abcdefgh" << 5 << 8 << 0 << "x"
                                              << "abcdefgh" << 1;
    QTest::newRow("overlong: replacing too little") << "Text1" << "abcdefgh" << 5 << 0 << 2 << "x"
                                                    << "abcdefgh" << 1;
    QTest::newRow("overlong: replacing enough") << "Text1" << "abcdefgh" << 5 << 0 << 4 << "x"
                                                << "xefgh" << 0;
    // Enter adds CR LF: 3 + 2 = 5 just fits, 4 + 2 = 6 does not. Over two selected characters in a
    // full box it is 5 - 2 + 2 = 5 and fits again.
    QTest::newRow("multi-line: Enter fits") << "Text2" << "abc" << 5 << 3 << 0 << "\r"
                                            << "abc\r\n" << 0;
    QTest::newRow("multi-line: Enter counts two") << "Text2" << "abcd" << 5 << 4 << 0 << "\r"
                                                  << "abcd" << 1;
    QTest::newRow("multi-line: letters") << "Text2" << "a\r\nb" << 5 << 4 << 0 << "cd"
                                         << "a\r\nbc" << 1;
    QTest::newRow("multi-line: backspace over a break") << "Text2" << "ab\r\ncd" << 5 << 4 << 0
                                                        << "\b" << "abcd" << 0;
    QTest::newRow("multi-line: Enter over a selection") << "Text2" << "abcde" << 5 << 1 << 2
                                                        << "\r" << "a\r\nde" << 0;
    QTest::newRow("multi-line: a typed separator counts two")
        << "Text2" << "abcd" << 5 << 4 << 0 << QString(QChar::LineSeparator) << "abcd" << 1;
    QTest::newRow("multi-line: a typed separator is a break")
        << "Text2" << "abc" << 5 << 3 << 0 << QString(QChar::LineSeparator) << "abc\r\n" << 0;
    // A single-line box has no use for typed separators and drops them. They must not beep either,
    // because nothing was refused for its length.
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
    Box(name).SetText(FromQString(text));
    // MaxLength binds the user and not the code: SetText keeps the whole text, even where the row
    // is longer than the limit.
    QCOMPARE(TextOf(name), text);
    QVERIFY(FocusBox(name));
    Box(name).SetSelStart(sel_start);
    Box(name).SetSelLength(sel_length);
    // The counter goes on for as long as the process runs, so just the difference over the typed
    // keys means anything.
    const int beeps_before = forms::testing::BeepCount();
    Type(keys);
    QCOMPARE(TextOf(name), expected);
    QCOMPARE(forms::testing::BeepCount() - beeps_before, beeps);
  }

  void tableTextLongerThanMaxLengthShowsWhole_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("single-line") << "Text1";
    QTest::newRow("multi-line") << "Text2";
  }
  // The table's text is kept whole too: 16 characters in either box against a limit of 4. After
  // one Backspace, 15 are left, still too many, so the "x" is refused and the text goes on ending
  // in "Fenste".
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
    QCOMPARE(Shown(name), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QVERIFY(FocusBox(name));
    PressEnd();
    Type("\b");
    QVERIFY(TextOf(name).endsWith(QStringLiteral("Fenste")));
    Type("x");
    QVERIFY(TextOf(name).endsWith(QStringLiteral("Fenste")));
  }

  // A paste goes in whole or not at all; it is never cut to fit, as QLineEdit's own limit would
  // do. What counts is the length after the text has been converted for the box, less the
  // selection it replaces.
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
    QTest::newRow("refused whole") << "Text1" << "abc" << 5 << false << "xyz" << "abc" << 1;
    QTest::newRow("over a selection") << "Text1" << "abcde" << 5 << true << "xyz" << "xyz" << 0;
    QTest::newRow("multi-line fits") << "Text2" << "abc" << 5 << false << "xy" << "abcxy" << 0;
    QTest::newRow("multi-line refused whole") << "Text2" << "abc" << 5 << false << "xyz" << "abc"
                                              << 1;
    QTest::newRow("multi-line break counts two") << "Text2" << "a" << 5 << false << "b\nc"
                                                 << "ab\r\nc" << 0;
    // "ab" and "b\nc" make 2 + 4 = 6 characters, because the LF becomes CR LF; the limit is 5.
    // With "a" alone, in the row before, it is 5 and fits.
    QTest::newRow("multi-line break too many") << "Text2" << "ab" << 5 << false << "b\nc" << "ab"
                                               << 1;
    QTest::newRow("tab counts one") << "Text1" << "a" << 3 << false << "b\tc" << "a" << 1;
    QTest::newRow("tab fits") << "Text1" << "a" << 4 << false << "b\tc" << "ab\tc" << 0;
    QTest::newRow("multi-line tab counts one") << "Text2" << "a" << 3 << false << "b\tc" << "a"
                                               << 1;
    // U+2028, U+2029, U+FDD0 and U+FDD1 are treated as line breaks like CR and LF. In a multi-line
    // box each becomes CR LF, so seven make 14 characters and are refused at 12, while six make
    // exactly 12.
    QTest::newRow("multi-line CR LF is one break") << "Text2" << "" << 0 << false << "x\r\ny"
                                                   << "x\r\ny" << 0;
    QTest::newRow("multi-line separators are breaks") << "Text2" << "" << 0 << false
                                                      << "a" + separators + "b"
                                                      << "a\r\n\r\n\r\n\r\nb" << 0;
    QTest::newRow("multi-line separators count two") << "Text2" << "" << 12 << false
                                                     << QString(7, QChar::LineSeparator) << ""
                                                     << 1;
    QTest::newRow("multi-line paragraph separators count two")
        << "Text2" << "" << 12 << false << QString(6, QChar::ParagraphSeparator)
        << "\r\n\r\n\r\n\r\n\r\n\r\n" << 0;
    // In a single-line box a run of breaks between two pieces of text becomes one blank, and
    // breaks at either end of the pasted text vanish. That blank counts towards MaxLength: "a" and
    // "b c" are 4 characters, too many for 3.
    QTest::newRow("single-line joins lines with a blank") << "Text1" << "a" << 0 << false
                                                          << "b\r\nc\rd\ne" << "ab c d e" << 0;
    QTest::newRow("single-line joins a run of breaks with one blank")
        << "Text1" << "a" << 0 << false << "b\r\n\r\n" + separators + "c" << "ab c" << 0;
    QTest::newRow("single-line drops breaks at either end") << "Text1" << "a" << 0 << false
                                                            << "\r\nb\n" << "ab" << 0;
    QTest::newRow("single-line joins separators") << "Text1" << "" << 0 << false
                                                  << "34\u202856" << "34 56" << 0;
    QTest::newRow("single-line blank counts one") << "Text1" << "a" << 3 << false << "b\nc" << "a"
                                                  << 1;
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
    // size() counts UTF-16 units, which is right for a position here because the starting texts in
    // the rows are plain ASCII without line breaks.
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
    QTest::newRow("single-line joins lines") << "Text1" << 0 << "x\r\n\u2028y" << "abx y";
    QTest::newRow("multi-line fits") << "Text2" << 6 << "x\ny" << "abx\r\ny";
    QTest::newRow("multi-line refused whole") << "Text2" << 5 << "x\ny" << "ab";
    // clang-format on
  }
  // A drop follows the rules of a paste. The box holds "ab", so "x\ny", four characters once its
  // break is CR LF, needs a limit of 6 in Text2 and is refused whole at 5. In Text1 the break and
  // the separator together shrink to one blank.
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
    QMimeData data;
    data.setText(dropped);
    // A QPlainTextEdit takes its drag events through its viewport, a QLineEdit takes them itself.
    // Sent to the wrong one of the two, the drop would not reach the text.
    QWidget* target = box == "Text2" ? Memo(name)->viewport() : W(name);
    const QPoint end(target->width() - 3, target->height() - 5);  // Past the text.
    // The three events come in the order of a real drag: a target that has not seen the enter and
    // the move may ignore the drop.
    QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCOMPARE(TextOf(name), expected);
  }

  // The sentence has 73 characters and the dropped text 5, so 78 means that all of it went in and
  // nothing was replaced. Where exactly it lands depends on the font, so the test asks just
  // whether the piece is there in one. The focus stays in Text1.
  void dropOntoABoxWithoutTheFocusGoesIn() {
    Build();
    QVERIFY(ShowActive());
    Box("Text2").SetText(
        U"Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier.");
    QVERIFY(FocusBox("Text1"));
    QMimeData data;
    data.setText(QStringLiteral("Brot "));
    QWidget* target = Memo("Text2")->viewport();
    const QPoint at(49, 12);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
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
  // With no text on the clipboard, both paste keys have to leave the box alone. The "!" typed at
  // the end shows that cursor and selection are untouched too: had the paste selected or moved
  // anything, it would not come out as "bleibt!".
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
      QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasText());
    } else {
      QGuiApplication::clipboard()->clear();
    }
    PressEnd();
    Press(Qt::Key_V, Qt::ControlModifier);
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(TextOf(name), QStringLiteral("bleibt"));
    Type("!");
    QCOMPARE(TextOf(name), QStringLiteral("bleibt!"));
  }

  void pasteLongerThanTheLimitIsRefusedWhole_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("single-line") << "Text1";
    QTest::newRow("multi-line") << "Text2";
  }
  // The box has no MaxLength here, so just the general limit on pastes applies. It measures the
  // text the box would hold: 6 + (limit - 5) is one too many, and with the 6 characters selected
  // limit - 5 is left and goes in.
  void pasteLongerThanTheLimitIsRefusedWhole() {
    QFETCH(QString, box);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    Box(name).SetText(U"bleibt");
    QVERIFY(FocusBox(name));
    PressEnd();
    // One character more than the box may then hold.
    const QString too_long(static_cast<qsizetype>(forms::kPasteLimit) - 5, u'y');
    QGuiApplication::clipboard()->setText(too_long);
    const int beeps = forms::testing::BeepCount();
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(TextOf(name), QStringLiteral("bleibt"));
    QCOMPARE(forms::testing::BeepCount() - beeps, 1);
    // A refused paste must leave the clipboard as it was, or the second attempt below would paste
    // something else.
    QCOMPARE(QGuiApplication::clipboard()->text(), too_long);
    // Over a selection, the same paste leaves few enough.
    Press(Qt::Key_Home, Qt::ShiftModifier);
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Box(name).Text().size(), forms::kPasteLimit - 5);
    QCOMPARE(forms::testing::BeepCount() - beeps, 1);
  }

  void separatorsCountTwoAgainstThePasteLimit() {
    Build();
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text2"));
    // Each becomes a line break of two characters: twice the limit.
    const QString separators(static_cast<qsizetype>(forms::kPasteLimit), QChar::ParagraphSeparator);
    QGuiApplication::clipboard()->setText(separators);
    const int beeps = forms::testing::BeepCount();
    Press(Qt::Key_V, Qt::ControlModifier);
    // Only the count after conversion is over the limit; the separators alone are exactly as many
    // as it allows. The paste is refused whole and with one beep, however many breaks it held.
    QCOMPARE(TextOf("Text2"), QString());
    QCOMPARE(forms::testing::BeepCount() - beeps, 1);
  }

  void everyCharacterPutInComesBackOut_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("single-line") << "Text1";
    QTest::newRow("multi-line") << "Text2";
  }
  // U+FEFF at the start of a text is easily taken for a byte order mark and dropped in a
  // conversion between encodings. It is sent through every way in: SetText, a label's caption, the
  // window's caption and a paste.
  void everyCharacterPutInComesBackOut() {
    QFETCH(QString, box);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    const std::u32string marked = U"\uFEFFabc";
    Box(name).SetText(marked);
    QVERIFY(Box(name).Text() == marked);
    // What the user sees, too.
    form_->LabelNamed("Label1").SetCaption(marked);
    QCOMPARE(qobject_cast<QLabel*>(W("Label1"))->text(), QStringLiteral("\uFEFFabc"));
    form_->SetCaption(marked);
    QCOMPARE(Window()->windowTitle(), QStringLiteral("\uFEFFabc"));

    Box(name).SetText(U"");
    QVERIFY(FocusBox(name));
    QGuiApplication::clipboard()->setText(QStringLiteral("\uFEFFxy"));
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(TextOf(name), QStringLiteral("\uFEFFxy"));
  }

  void selectionLengthPastTheEndStopsAtTheEnd_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("focused");
    QTest::newRow("single-line") << "Text1" << false;
    QTest::newRow("single-line, focused") << "Text1" << true;
    QTest::newRow("multi-line") << "Text2" << false;
    QTest::newRow("multi-line, focused") << "Text2" << true;
  }
  // The largest int as a length checks the arithmetic as well: 5 plus that number does not fit
  // into an int, so the length has to be cut to what is left before it is added to the start. The
  // text has 14 characters, which leaves 9 from position 5 and none from the end.
  void selectionLengthPastTheEndStopsAtTheEnd() {
    QFETCH(QString, box);
    QFETCH(bool, focused);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    Box(name).SetText(U"Essen und Bier");
    if (focused) QVERIFY(FocusBox(name));
    Box(name).SetSelStart(5);
    Box(name).SetSelLength(std::numeric_limits<int>::max());
    QCOMPARE(Box(name).SelStart(), 5);
    QCOMPARE(Box(name).SelLength(), 9);
    Box(name).SetSelStart(std::numeric_limits<int>::max());
    Box(name).SetSelLength(std::numeric_limits<int>::max());
    QCOMPARE(Box(name).SelStart(), 14);
    QCOMPARE(Box(name).SelLength(), 0);
  }

  // Input methods can deliver several lines at once. LF and U+2029 become blanks here just as in a
  // paste, though the text comes by another event.
  void singleLineBoxJoinsCommittedLines() {
    Build();
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text1"));
    Commit(QStringLiteral("Essen\nund\u2029Bier"));
    QCOMPARE(TextOf("Text1"), QStringLiteral("Essen und Bier"));
  }

  void boxesWithoutMaxLengthTakeLongTexts_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("single-line") << "Text1";
    QTest::newRow("multi-line") << "Text2";
  }
  // QLineEdit stops at 32767 characters unless told otherwise, so 40000 would be cut. Setting,
  // pasting and typing are checked in turn: 40000, 80000, 80001. The paste also needs the general
  // paste limit to be no lower than 80000.
  void boxesWithoutMaxLengthTakeLongTexts() {
    QFETCH(QString, box);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    Box(name).SetText(std::u32string(40000, U'x'));
    QCOMPARE(Box(name).Text().size(), 40000u);
    QVERIFY(FocusBox(name));
    PressEnd();
    QGuiApplication::clipboard()->setText(QString(40000, u'y'));
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Box(name).Text().size(), 80000u);
    Type("z");
    QCOMPARE(Box(name).Text().size(), 80001u);
  }

  // A drag from one box onto another, as the toolkit delivers it: the source
  // moves its selected text, and removes it once the target took it.
  void refusedDropLeavesBothBoxes_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("target_text");
    QTest::addColumn<int>("max_length");
    QTest::addColumn<bool>("taken");
    // clang-format off
    QTest::newRow("multi-line over MaxLength") << "Text1" << "Text2" << "  Text \r\nFenster\r\n"
                                               << 12 << false;
    QTest::newRow("multi-line fills up") << "Text1" << "Text2" << "Fenster" << 11 << true;
    QTest::newRow("multi-line one too many") << "Text1" << "Text2" << "Fenster" << 10 << false;
    QTest::newRow("single-line over MaxLength") << "Text2" << "Text1" << "12345 DM" << 8 << false;
    QTest::newRow("single-line fits") << "Text2" << "Text1" << "12345 DM" << 12 << true;
    // clang-format on
  }
  // The test plays the source of the drag itself. "Bier" is four characters: added to "Fenster" it
  // makes 11, which a limit of 11 takes and one of 10 refuses; "12345 DM" with it makes 12.
  void refusedDropLeavesBothBoxes() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, target_text);
    QFETCH(int, max_length);
    QFETCH(bool, taken);
    const QByteArray from = source.toLatin1();
    const QByteArray to = target.toLatin1();
    FormTable table = FocusTable();
    Row(table, from.toStdString()).text = U"ein Bier.";
    Row(table, to.toStdString()).text = FromQString(target_text);
    Row(table, to.toStdString()).max_length = max_length;
    Build(table);
    QVERIFY(ShowActive());
    QVERIFY(FocusBox(from));
    Box(from).SetSelStart(4);
    Box(from).SetSelLength(4);
    QCOMPARE(Highlighted(from), QStringLiteral("Bier"));
    QMimeData data;
    data.setText(Highlighted(from));
    QWidget* at = target == "Text2" ? Memo(to)->viewport() : W(to);
    const QPoint end(at->width() - 3, at->height() - 5);
    // Offering Move beside Copy is what makes a refusal matter: a source whose move was accepted
    // deletes its text.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(end, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(at, &enter);
    QDragMoveEvent move(end, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(at, &move);
    QDropEvent drop(end, actions, &data, Qt::LeftButton, Qt::NoModifier);
    const int beeps = forms::testing::BeepCount();
    QCoreApplication::sendEvent(at, &drop);
    // The source learns the outcome from the event alone. If a refused drop were still marked as
    // accepted, the source would remove "Bier" and the word would be lost from both boxes.
    const bool moved = drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
    QCOMPARE(moved, taken);
    QCOMPARE(forms::testing::BeepCount() - beeps, taken ? 0 : 1);
    // Stands in for the source, which deletes the moved text once the target has taken it.
    if (moved) Box(from).SetText(U"ein .");
    QCOMPARE(TextOf(from), taken ? QStringLiteral("ein .") : QStringLiteral("ein Bier."));
    QCOMPARE(TextOf(to), taken ? target_text + "Bier" : target_text);
  }

  // Multi-line boxes.

  void multiLineBoxHasNoScrollBars() {
    Build();
    QVERIFY(ShowActive());
    QCOMPARE(Memo("Text2")->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(Memo("Text2")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(Memo("Text2")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // 2000 letters without a blank wrap into far more lines than the box, 100 pixels high, can
    // show. That is when a scroll bar would appear if the policy did not hold.
    Box("Text2").SetText(std::u32string(2000, U'w'));
    QVERIFY(!Memo("Text2")->verticalScrollBar()->isVisible());
  }

  // The box keeps the laid-out glyphs of its paragraphs between edits; after
  // every edit it must still show what a plain box given the same keys shows.
  void multiLineBoxShowsEveryEditAsAPlainBoxDoes() {
    Build();
    QVERIFY(ShowActive());
    // The reference box is a plain QPlainTextEdit with the same parent, geometry and word wrap, so
    // both break their lines at the same places. It lives on the stack and is gone before cleanup
    // destroys the window that is its parent.
    QPlainTextEdit plain(Window());
    plain.setGeometry(Memo("Text2")->geometry());
    plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain.setWordWrapMode(QTextOption::WordWrap);
    plain.show();
    const QString start =
        QStringLiteral("Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier.");
    Box("Text2").SetText(FromQString(start));
    plain.setPlainText(start);
    // Takes a picture of the text area alone; the frame around it plays no part in the comparison.
    const auto shown = [](QPlainTextEdit* box) { return box->viewport()->grab().toImage(); };
    // Each entry is a cursor movement, or Key_unknown for none, and then the keys to type.
    // Together they insert, split and join paragraphs and delete in both directions, so that lines
    // move up and down below the edited place.
    const struct {
      Qt::Key move;
      QString keys;
    } edits[] = {
        {Qt::Key_unknown, "Ein "},  {Qt::Key_Right, "\r"},      {Qt::Key_Down, "sehr gutes"},
        {Qt::Key_End, "\b\b\b\b"},  {Qt::Key_Home, "\x7f\x7f"}, {Qt::Key_Up, "\r\r  x"},
        {Qt::Key_PageDown, "\b\b\b"},
    };
    for (const auto& edit : edits) {
      // Keys go to the focused control, so each box gets the focus before its share. The edits
      // build on one another: a wrong result in one round carries over into the next.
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
    // A new font changes every line at once without any edit, so laid-out text kept from before
    // may not be used any more.
    Memo("Text2")->setFont(QFont(QStringLiteral("Sans Serif"), 14, QFont::Bold));
    plain.setFont(Memo("Text2")->font());
    QCOMPARE(shown(Memo("Text2")), shown(&plain));
  }

  // Tab must move the focus and put no tab character into the text, although a QPlainTextEdit
  // would by itself insert one. Leaving forward reaches Command2, as the frame between them takes
  // no focus.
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

  // GotFocus.

  void gotFocusOnEveryFocusEntry() {
    // `expected` holds the whole history, and every step compares all of it. An extra or doubled
    // event therefore fails at the next step, even if the focus ends up in the right place.
    Build();
    form_->RecordGotFocus({"Text1", "Text2", "Command1", "Command2"});
    QVERIFY(ShowActive());
    QStringList expected{"Text1"};
    QTRY_COMPARE(form_->got_focus, expected);

    // The check macros return from this lambda and not from the test, so after a failure the
    // remaining steps still run, but the failure is recorded.
    const auto expect = [&](const char* name) {
      expected << name;
      QTRY_COMPARE(form_->got_focus, expected);
      QCOMPARE(Focused(), W(name));
    };
    Press(Qt::Key_Tab);
    expect("Command1");
    Press(Qt::Key_Tab);
    expect("Text2");
    Press(Qt::Key_Tab);
    expect("Command2");
    Press(Qt::Key_Tab);  // Wraps round past the label and the frame.
    expect("Text1");
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    expect("Command2");
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    expect("Command1");
    QTest::mouseClick(W("Text2"), Qt::LeftButton);
    expect("Text2");
    // A click into the box that has the focus already, or SetFocus on it, is no entry and adds
    // nothing to the list. The next comparison would show a second "Text2".
    QTest::mouseClick(W("Text2"), Qt::LeftButton);  // Already there.
    Box("Text1").SetFocus();
    expect("Text1");
    Box("Text1").SetFocus();
    QTest::mouseClick(W("Label1"), Qt::LeftButton);
    QTest::mouseClick(W("Frame1"), Qt::LeftButton);
    // Lets late events arrive before the final comparison, which is there to show that nothing
    // more was recorded for the label and the frame.
    QCoreApplication::processEvents();
    QCOMPARE(form_->got_focus, expected);
    QCOMPARE(Focused(), W("Text1"));
  }

  // When a window becomes active again, Qt sends a focus event to the control that had the focus
  // before. For the form this is no new entry, so Text2 may not be recorded a second time.
  // Shift+Tab at the end shows that real entries still count.
  void gotFocusNotOnReactivation() {
    Build();
    form_->RecordGotFocus({"Text1", "Text2", "Command1"});
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text2"));
    const QStringList expected{"Text1", "Text2"};
    QTRY_COMPARE(form_->got_focus, expected);
    {
      // The other window stands in a block of its own, so it is destroyed before the checks that
      // follow and cannot be found by cleanup.
      QWidget other;
      other.setWindowTitle(QStringLiteral("Anderes Fenster"));
      other.resize(100, 100);
      other.show();
      other.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&other));
      Window()->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(Window()));
      QTRY_COMPARE(Focused(), W("Text2"));
    }
    QCoreApplication::processEvents();
    QCOMPARE(form_->got_focus, expected);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(form_->got_focus, expected + QStringList{"Command1"});
  }

  // The handler of Text2 passes the focus on to Text1 at once. Both entries are recorded in order,
  // Text2 before Text1, and the "x" typed afterwards goes to Text1 alone. Text2 is bound in the
  // first call and left out of the second, so its handler stays the one that moves the focus.
  void gotFocusHandlerMovesTheFocusOn() {
    Build();
    form_->RecordGotFocus({"Text2"}, [this] { Box("Text1").SetFocus(); });
    form_->RecordGotFocus({"Text1", "Command1"});
    QVERIFY(ShowActive());
    W("Command1")->setFocus();
    QTRY_COMPARE(form_->got_focus, (QStringList{"Text1", "Command1"}));
    Press(Qt::Key_Tab);
    QTRY_COMPARE(form_->got_focus, (QStringList{"Text1", "Command1", "Text2", "Text1"}));
    QTRY_COMPARE(Focused(), W("Text1"));
    Type("x");
    QCOMPARE(TextOf("Text1"), QStringLiteral("x"));
    QCOMPARE(TextOf("Text2"), QString());
  }

  void gotFocusHandlerOpensScriptedBox() {
    // Two answers for the two times that Text2 is entered. They are in place before the form
    // exists, so that no handler can open a real box and wait for a user.
    ScriptedBoxes boxes({forms::testing::Ok(), forms::testing::Ok()});
    Build();
    form_->RecordGotFocus({"Text2"}, [] { forms::MsgBox(U"Hallo"); });
    form_->RecordGotFocus({"Command1", "Command2"});
    QVERIFY(ShowActive());
    W("Command1")->setFocus();
    QTRY_COMPARE(form_->got_focus, QStringList{"Command1"});
    Press(Qt::Key_Tab);
    QTRY_COMPARE(boxes.Shown().size(), 1u);
    QCoreApplication::processEvents();
    QCOMPARE(form_->got_focus, (QStringList{"Command1", "Text2"}));
    QCOMPARE(Focused(), W("Text2"));
    // Leaves Text2 for Command2 and comes straight back. The second entry runs the handler again,
    // which uses up the second answer, so none is left over.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(form_->got_focus, (QStringList{"Command1", "Text2", "Command2", "Text2"}));
    QCOMPARE(boxes.Shown().size(), 2u);
    QCOMPARE(boxes.Unanswered(), 0);
  }

  // A real box takes the focus away from Text2 and gives it back on closing. That return may not
  // count as a new entry: the handler would open the box again each time it was closed. So
  // `returned` stays 1 until the end.
  void gotFocusHandlerOpensRealBox() {
    Build();
    int returned = 0;
    form_->RecordGotFocus({"Text2"}, [&] {
      forms::MsgBox(U"Fokus");
      ++returned;
    });
    form_->RecordGotFocus({"Command1", "Command2"});
    QVERIFY(ShowActive());
    W("Command1")->setFocus();
    QTRY_COMPARE(form_->got_focus, QStringList{"Command1"});
    QString shown;
    // Arranged before the Tab, because the box may open while the key is still being handled and
    // then nothing after that line runs until it is closed.
    forms::testing::WhenModalBoxShows([&](QWidget* box) {
      shown = qobject_cast<QMessageBox*>(box)->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    Press(Qt::Key_Tab);
    QTRY_COMPARE(returned, 1);
    QCOMPARE(shown, QStringLiteral("Fokus"));
    QVERIFY(QTest::qWaitForWindowActive(Window()));
    QTRY_COMPARE(Focused(), W("Text2"));
    QCoreApplication::processEvents();
    QCOMPARE(form_->got_focus, (QStringList{"Command1", "Text2"}));
    Press(Qt::Key_Tab);
    QTRY_COMPARE(form_->got_focus, (QStringList{"Command1", "Text2", "Command2"}));
    QCOMPARE(returned, 1);
  }

  // CharTyped.

  void charTypedCodes_data() {
    // The code is the character's number in Windows-1252: 128 for the euro sign, 252 for "ü", and
    // 63, the question mark, for a character that the code page lacks. Keys that type no character
    // give an empty list, Delete and Tab among them although their events carry text.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("codes");
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int control = Qt::ControlModifier;
    QTest::newRow("a") << int(Qt::Key_A) << none << "a" << QList<int>{97};
    QTest::newRow("A") << int(Qt::Key_A) << shift << "A" << QList<int>{65};
    QTest::newRow("blank") << int(Qt::Key_Space) << none << " " << QList<int>{32};
    QTest::newRow("tilde") << int(Qt::Key_AsciiTilde) << shift << "~" << QList<int>{126};
    QTest::newRow("digit on the keypad")
        << int(Qt::Key_5) << int(Qt::KeypadModifier) << "5" << QList<int>{53};
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "\b" << QList<int>{8};
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << QList<int>{13};
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r"
                                  << QList<int>{13};
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << "\x1b" << QList<int>{27};
    // Ctrl with a letter gives the letter's place in the alphabet: Ctrl+A is 1, Ctrl+V is 22,
    // Ctrl+Z is 26. These events carry the plain letter as text; the row after the loop carries
    // the control character instead and has to give the same 22, not two codes.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      QTest::addRow("Ctrl+%c", letter)
          << int(Qt::Key_A + (letter - 'A')) << control << QString(QChar(letter).toLower())
          << QList<int>{letter - 'A' + 1};
    }
    QTest::newRow("Ctrl+V with its control character")
        << int(Qt::Key_V) << control << "\x16" << QList<int>{22};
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
    QTest::newRow("outside Windows-1252")
        << int(Qt::Key_unknown) << none << QString::fromUtf8("ł") << QList<int>{63};
  }
  void charTypedCodes() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QList<int>, codes);
    Build();
    // All four controls that can take keys are recorded, so a code that went to the wrong one, for
    // example after Tab had moved the focus, would show up in the list as well.
    form_->RecordCharTyped("Text1");
    form_->RecordCharTyped("Text2");
    form_->RecordCharTyped("Command1");
    form_->RecordCharTyped("Command2");
    QVERIFY(ShowActive());
    for (const char* box : {"Text1", "Text2"}) {
      QVERIFY(FocusBox(box));
      // Just `codes` is compared here, so just that is cleared between the boxes; `receivers` goes
      // on growing.
      form_->codes.clear();
      QTest::sendKeyEvent(QTest::Click, Focused(), static_cast<Qt::Key>(key), text,
                          Qt::KeyboardModifiers(modifiers));
      QCOMPARE(form_->codes, codes);
    }
  }

  // The handler changes the code `from` into `to`, and 0 cancels the key; a `from` of 0 leaves
  // every key alone. A changed code acts as the key it now stands for: "c" turned into 8 deletes
  // the "b" before it, and "b" turned into 13 starts a line.
  void charTypedDecidesWhatGoesIn_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("left alone") << "Text1" << "ab" << 0 << 0 << "ab";
    // The handler sees 63 for "ł", but as long as it leaves the code alone the character itself
    // goes in and not a question mark. Turned into 0 it is cancelled like any other.
    QTest::newRow("outside Windows-1252 left alone")
        << "Text1" << QString::fromUtf8("ał") << 0 << 0 << QString::fromUtf8("ał");
    QTest::newRow("outside Windows-1252 cancelled")
        << "Text1" << QString::fromUtf8("ałb") << 63 << 0 << "ab";
    QTest::newRow("cancelled") << "Text1" << "axb" << int('x') << 0 << "ab";
    QTest::newRow("a becomes b") << "Text1" << "a" << int('a') << int('b') << "b";
    QTest::newRow("a becomes u umlaut") << "Text1" << "a" << int('a') << 252
                                        << QString::fromUtf8("ü");
    QTest::newRow("a becomes euro") << "Text2" << "a" << int('a') << 128
                                    << QString::fromUtf8("€");
    QTest::newRow("euro becomes a") << "Text2" << QString::fromUtf8("€") << 128 << int('a')
                                    << "a";
    QTest::newRow("becomes Backspace") << "Text1" << "abc" << int('c') << 8 << "a";
    QTest::newRow("becomes Enter") << "Text2" << "abc" << int('b') << 13 << "a\r\nc";
    QTest::newRow("Enter cancelled") << "Text2" << "a\rb" << 13 << 0 << "ab";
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
    // Captures by value, because the handler is kept by the form and runs only when the keys are
    // typed.
    form_->RecordCharTyped(name.toStdString(), [from, to](std::int16_t& code) {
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
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("each character") << "Text1" << "" << 0 << QString::fromUtf8("äöł") << 0 << 0
                                    << QList<int>{228, 246, 63} << QString::fromUtf8("äöł");
    QTest::newRow("one cancelled") << "Text1" << "" << 0 << QString::fromUtf8("äxö") << int('x') << 0
                                   << QList<int>{228, 120, 246} << QString::fromUtf8("äö");
    QTest::newRow("one replaced") << "Text2" << "" << 0 << "abc" << int('b') << 252
                                  << QList<int>{97, 98, 99} << QString::fromUtf8("aüc");
    QTest::newRow("fits") << "Text1" << "ab" << 3 << "c" << 0 << 0 << QList<int>{99} << "abc";
    // Every character of a commit is shown to the handler first, and what is left is then measured
    // as a whole. "cd" on top of "ab" is one too many for 3, so not even the "c" goes in; if the
    // handler cancels the "d", the "c" fits.
    QTest::newRow("refused whole") << "Text1" << "ab" << 3 << "cd" << 0 << 0
                                   << QList<int>{99, 100} << "ab";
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
    Row(table, name.toStdString()).text = FromQString(text);
    Row(table, name.toStdString()).max_length = max_length;
    Build(table);
    form_->RecordCharTyped(name.toStdString(), [from, to](std::int16_t& code) {
      if (from != 0 && code == from) code = static_cast<std::int16_t>(to);
    });
    QVERIFY(ShowActive());
    QVERIFY(FocusBox(name));
    // The commit goes in at the cursor, and the rows expect it behind the text from the table.
    PressEnd();
    Commit(commit);
    QCOMPARE(form_->codes, codes);
    QCOMPARE(TextOf(name), expected);
  }

  void charTypedHandlerOpensRealBox() {
    Build();
    QStringList shown;
    // The box opens in the middle of a key press. The form must still put the character into Text2
    // once the box has closed, and the Return that closes the box must not end up in Text2 as
    // well.
    form_->RecordCharTyped("Text2", [&](std::int16_t& code) {
      // Asked for again with each key, just before MsgBox, which does not return until the box has
      // been closed.
      forms::testing::WhenModalBoxShows([&](QWidget* box) {
        shown << qobject_cast<QMessageBox*>(box)->text();
        QTest::keyClick(box, Qt::Key_Return);
      });
      forms::MsgBox(U"Taste " + std::u32string(1, forms::Windows1252Character(code)));
    });
    form_->RecordGotFocus({"Text2"});
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text2"));
    Type("a");
    QCOMPARE(shown, QStringList{"Taste a"});
    QTRY_COMPARE(Focused(), W("Text2"));  // Back once the box has closed.
    Type("\r");
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.front(), QStringLiteral("Taste a"));
    QCOMPARE(form_->codes, (QList<int>{97, 13}));
    QCOMPARE(TextOf("Text2"), QStringLiteral("a\r\n"));
    QTRY_COMPARE(Focused(), W("Text2"));
    QCoreApplication::processEvents();
    // The focus went to a box and came back twice, and still there is only the one GotFocus from
    // the start.
    QCOMPARE(form_->got_focus, QStringList{"Text2"});
  }

  void keyPreviewRunsTheWindowFirst() {
    FormTable table = FocusTable();
    table.key_preview = true;
    Build(table);
    // With key preview on, the window's handler runs before the control's and passes its result
    // on. "a": the window sees 97 and makes it 98, which Text1 gets. "x": 120 becomes 0 and Text1
    // is not called. "c": both see 99. That makes the five codes below and the text "bc".
    form_->RecordCharTyped("Testfenster", [](std::int16_t& code) {
      if (code == 'x') code = 0;
      if (code == 'a') code = 'b';
    });
    form_->RecordCharTyped("Text1");
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text1"));
    Type("axc");
    QCOMPARE(form_->receivers,
             (QStringList{"Testfenster", "Text1", "Testfenster", "Testfenster", "Text1"}));
    QCOMPARE(form_->codes, (QList<int>{97, 98, 120, 99, 99}));
    QCOMPARE(TextOf("Text1"), QStringLiteral("bc"));

    // A button puts no text anywhere, yet the window still sees each character while it has the
    // focus, whether it comes as a plain key, as a key known by its text alone or from an input
    // method.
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

  // The window's handler is bound but key_preview is off in the table, so the binding alone must
  // not bring it any keys.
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
    // Both boxes go through the same rows. Text1 has no limit, so the "@" of AltGr+q goes in;
    // Text2 holds 16 characters against its limit of 12, so it reports code 64 and then refuses
    // the character.
    const struct {
      const char* box;
      const char* text;  // The box holds it; Text2 is full at MaxLength 12.
    } boxes[] = {{"Text1", "12345 DM"}, {"Text2", "  Text \r\nFenster"}};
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
      // 19 is the place of S in the alphabet: with Ctrl held, Alt or Super beside it change
      // nothing about the code.
      QTest::addRow("%s: Ctrl+Alt+s", b.box)
          << b.box << int(Qt::Key_S) << control + alt << "s" << QList<int>{19} << t;
      QTest::addRow("%s: Ctrl+Super+s", b.box)
          << b.box << int(Qt::Key_S) << control + meta << "s" << QList<int>{19} << t;
      QTest::addRow("%s: AltGr+q", b.box)
          << b.box << int(Qt::Key_At) << int(Qt::NoModifier) << "@" << QList<int>{64}
          << (QString(b.box) == "Text2" ? t : t + "@");
    }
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
    // The row's name switches on the stricter handler, which lets digits through and cancels the
    // rest. A renamed row would lose it without any warning.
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
    Box(name).SetSelStart(Box(name).Text().size());
    if (box == "Text2") {
      // Full, and nothing selected that a key could replace.
      Box(name).SetSelStart(7);
    }
    const int beeps = forms::testing::BeepCount();
    QTest::sendKeyEvent(QTest::Click, Focused(), static_cast<Qt::Key>(key), text,
                        Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form_->codes, codes);
    QCOMPARE(TextOf(name), expected);
    // A key that types nothing must not beep either, even in a full box. Where a code was reported
    // a beep is allowed, as for the refused "@" in Text2.
    if (codes.isEmpty()) QCOMPARE(forms::testing::BeepCount(), beeps);
  }

  // Message and input boxes.

  void messageBoxThroughQtsBox_data() {
    // Whichever way the box is closed, by Enter, Escape or the close button, the result is 1.
    // Style 16 brings the critical icon, a missing title becomes the program's, and a CR in the
    // text starts a new line.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("has_title");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("close_by");  // 0 Enter, 1 Escape, 2 the close button.
    QTest::addColumn<QString>("shown_text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("shown_title");
    // clang-format off
    QTest::newRow("style 0, Enter") << "Hallo" << 0 << true << "Titel" << 0 << "Hallo"
                                    << int(QMessageBox::NoIcon) << "Titel";
    QTest::newRow("style 16, Escape") << "Fehler!" << 16 << true << " Achtung " << 1 << "Fehler!"
                                      << int(QMessageBox::Critical) << " Achtung ";
    QTest::newRow("no title, close button") << "Text" << 0 << false << "" << 2 << "Text"
                                            << int(QMessageBox::NoIcon) << "Testprogramm";
    QTest::newRow("CR starts a line") << "Zeile 1\rZeile 2\r" << 16 << false << "" << 0
                                      << "Zeile 1\nZeile 2\n" << int(QMessageBox::Critical)
                                      << "Testprogramm";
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
                    // The two calls differ on purpose: leaving the title out gives the program's
                    // title, which is not the same as passing an empty one.
                    result = has_title ? forms::MsgBox(message, style, box_title)
                                       : forms::MsgBox(message, style);
                  }}});
    form_->RecordGotFocus({"Command1"});
    QVERIFY(ShowActive());

    // The starting values are ones that no row can expect, such as icon -1 and AutoText, so the
    // checks fail if the box never came up.
    struct {
      QString text, title;
      int icon = -1;
      Qt::TextFormat format = Qt::AutoText;
      QStringList buttons;
    } seen;
    forms::testing::WhenModalBoxShows([&](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr) {
        widget->close();  // Some other box: closed, so that the test goes on to fail.
        return;
      }
      seen.text = box->text();
      seen.format = box->textFormat();
      // Read from the window handle, as it is there that a title such as "Datei [*]" would have
      // lost its mark.
      seen.title = box->windowHandle()->title();
      seen.icon = box->icon();
      for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
      if (close_by == 0) QTest::keyClick(box, Qt::Key_Return);
      if (close_by == 1) QTest::keyClick(box, Qt::Key_Escape);
      if (close_by == 2) box->close();
    });
    // The click opens the box in the handler, and the call returns only after the box has closed.
    // By the next line both `result` and `seen` are filled.
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    QCOMPARE(result, 1);
    QCOMPARE(seen.text, shown_text);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.title, shown_title);
    QCOMPARE(seen.buttons, QStringList{"OK"});
    QVERIFY(QTest::qWaitForWindowActive(Window()));
    QTRY_COMPARE(Focused(), W("Command1"));
    QCoreApplication::processEvents();
    QCOMPARE(form_->got_focus, QStringList{"Command1"});  // From the click alone.
  }

  void inputBoxThroughQtsBox_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    QTest::newRow("OK") << true << QString::fromUtf8("Hallo Welt ü");
    QTest::newRow("Abbrechen") << false << "";
  }
  void inputBoxThroughQtsBox() {
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    Build();
    // Starts with a text that neither row expects. Cancelling gives an empty string, and an answer
    // that was never assigned would otherwise look the same.
    std::u32string answer = U"unberührt";
    form_->Bind({{"Command1", Event::Click, [&] {
                    answer = forms::InputBox(U"Geben Sie den Suchtext ein:\rZweite Zeile");
                  }}});
    QVERIFY(ShowActive());

    struct {
      QString prompt, title, field;
      QStringList buttons;
    } seen;
    forms::testing::WhenModalBoxShows([&](QWidget* widget) {
      auto* box = qobject_cast<QInputDialog*>(widget);
      if (box == nullptr) {
        widget->close();  // Some other box: closed, so that the test goes on to fail.
        return;
      }
      seen.prompt = box->labelText();
      seen.title = box->windowHandle()->title();
      // The field and the buttons belong to the dialog and have to be read and used while it is
      // open; `seen` keeps copies of their texts for the checks afterwards.
      auto* field = box->findChild<QLineEdit*>();
      auto* buttons = box->findChild<QDialogButtonBox*>();
      seen.field = field->text();
      seen.buttons << buttons->button(QDialogButtonBox::Ok)->text()
                   << buttons->button(QDialogButtonBox::Cancel)->text();
      QTest::keyClicks(field, QStringLiteral("Hallo Welt "));
      // keyClicks is used for the ASCII part; "ü" is sent as an event of its own, with an unknown
      // key and the character as its text.
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString::fromUtf8("ü"),
                          Qt::NoModifier);
      QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                        Qt::LeftButton);
    });
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    QCOMPARE(ToQString(answer), expected);
    QCOMPARE(seen.prompt, QStringLiteral("Geben Sie den Suchtext ein:\nZweite Zeile"));
    QCOMPARE(seen.title, QStringLiteral("Testprogramm"));
    QCOMPARE(seen.field, QString());
    QCOMPARE(seen.buttons, (QStringList{"OK", "Abbrechen"}));
  }

  // 40000 characters are more than the 32767 that a QLineEdit takes by default, so the dialog's
  // field needs its limit raised just as the text boxes do.
  void inputBoxTakesLongAnswers() {
    Build();
    std::u32string answer;
    form_->Bind({{"Command1", Event::Click, [&] { answer = forms::InputBox(U"Lang:"); }}});
    QVERIFY(ShowActive());
    forms::testing::WhenModalBoxShows([](QWidget* box) {
      auto* field = box->findChild<QLineEdit*>();
      if (field == nullptr) {
        box->close();
        return;
      }
      QGuiApplication::clipboard()->setText(QString(40000, u'x'));
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      QTest::keyClick(field, Qt::Key_Return);
    });
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    QCOMPARE(answer.size(), 40000u);
  }

  // The input field treats line breaks like a single-line text box: the pasted LF becomes a blank,
  // and the separator typed after it adds nothing, so no blank is left at the end.
  void inputBoxJoinsPastedLinesWithABlank() {
    Build();
    std::u32string answer;
    form_->Bind({{"Command1", Event::Click, [&] { answer = forms::InputBox(U"Suche:"); }}});
    QVERIFY(ShowActive());
    forms::testing::WhenModalBoxShows([](QWidget* box) {
      auto* field = box->findChild<QLineEdit*>();
      if (field == nullptr) {
        box->close();
        return;
      }
      QGuiApplication::clipboard()->setText(QStringLiteral("Essen\nund"));
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(QChar::LineSeparator),
                          Qt::NoModifier);
      QTest::keyClick(field, Qt::Key_Return);
    });
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    QVERIFY(answer == U"Essen und");
  }

  // The paste limit holds in the dialog too. With "bleibt" in the field the paste would come to
  // one character over it. Ctrl+V and Shift+Insert are both refused, which makes the two beeps;
  // over the selected text it fits and leaves limit - 5.
  void inputBoxRefusesPastesOverTheLimitWhole() {
    Build();
    std::u32string answer;
    form_->Bind({{"Command1", Event::Click, [&] { answer = forms::InputBox(U"Lang:"); }}});
    QVERIFY(ShowActive());
    // One character more than the field may then hold.
    const QString too_long(static_cast<qsizetype>(forms::kPasteLimit) - 5, u'y');
    const int beeps = forms::testing::BeepCount();
    QString after_refused_paste;
    forms::testing::WhenModalBoxShows([&](QWidget* box) {
      auto* field = box->findChild<QLineEdit*>();
      if (field == nullptr) {
        box->close();
        return;
      }
      QTest::keyClicks(field, QStringLiteral("bleibt"));
      QGuiApplication::clipboard()->setText(too_long);
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
      // Kept now, because the next paste replaces the field's text and Return then closes the
      // dialog.
      after_refused_paste = field->text();
      // Over a selection, the same paste leaves few enough.
      QTest::keyClick(field, Qt::Key_Home, Qt::ShiftModifier);
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      QTest::keyClick(field, Qt::Key_Return);
    });
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    QCOMPARE(after_refused_paste, QStringLiteral("bleibt"));
    QCOMPARE(forms::testing::BeepCount() - beeps, 2);
    QCOMPARE(QGuiApplication::clipboard()->text(), too_long);
    QCOMPARE(answer.size(), forms::kPasteLimit - 5);
  }

  void textBoxMenusAreGermanAndKeepMaxLength() {
    FormTable table = FocusTable();
    Row(table, "Text1").text = U"ab";
    Row(table, "Text1").max_length = 3;
    Row(table, "Text2").text = U"ab";
    Row(table, "Text2").max_length = 3;
    Build(table);
    QVERIFY(ShowActive());
    // Finds the paste entry by its German text. The "&" of the shortcut letter is removed first,
    // as it may stand inside the word, and contains is used because more text may follow. Null
    // means that the menu was not in German.
    const auto paste_action = [](QMenu* menu) -> QAction* {
      for (QAction* action : menu->actions()) {
        if (action->text().remove(u'&').contains(QStringLiteral("Einfügen"))) return action;
      }
      return nullptr;
    };

    // The single-line box's own menu, opened as the user opens it.
    QVERIFY(FocusBox("Text1"));
    PressEnd();
    // "xy" would make four characters against a limit of 3 and is refused whole; "x" then fits.
    // The final "abx" covers both pastes: a cut "xy" would also have left "abx", but then followed
    // by a refused "x", so it is the text alone that is compared.
    for (const QString& clipboard : {QStringLiteral("xy"), QStringLiteral("x")}) {
      // Set before the menu is made, because Qt decides at that moment whether the paste entry is
      // enabled, and a disabled one does nothing when triggered.
      QGuiApplication::clipboard()->setText(clipboard);
      QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              W("Text1")->mapToGlobal(QPoint(5, 5)));
      QCoreApplication::sendEvent(W("Text1"), &event);
      QMenu* menu = nullptr;
      QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
      QAction* paste = paste_action(menu);
      QVERIFY2(paste != nullptr, "no German paste action in the menu");
      paste->trigger();
      menu->close();
      // The next round looks for the active popup, so the old menu has to be gone first or it
      // would be found again.
      QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    }
    QCOMPARE(TextOf("Text1"), QStringLiteral("abx"));

    QVERIFY(FocusBox("Text2"));
    PressEnd();
    for (const QString& clipboard : {QStringLiteral("xy"), QStringLiteral("x")}) {
      QGuiApplication::clipboard()->setText(clipboard);
      // createStandardContextMenu leaves the menu to the caller, so the pointer owns it and
      // deletes it at the end of each round.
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
    // Answers are used up in the order they were added, one for each box. Five answers meet seven
    // boxes, so the last two count as unanswered and still return: 1 from a message box, an empty
    // string from an input box.
    ScriptedBoxes boxes;
    // This callback runs while the first box is open. A modal box has to keep a key, a commit and
    // a click from the form, so none of the three may leave a trace in `codes`, in the text or in
    // `clicks_meanwhile`.
    boxes.Add(forms::testing::Ok([&] {
      open_meanwhile << boxes.OpenNow();
      QTest::keyClick(W("Text1"), Qt::Key_Z);
      Commit(QStringLiteral("y"));
      QTest::mouseClick(W("Command2"), Qt::LeftButton);
    }));
    boxes.Add(forms::testing::Ok());
    boxes.Add(forms::testing::Typed(U"Wert"));
    boxes.Add(forms::testing::Cancel());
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
    // Only the first of the four inputs gets a text. Cancel, OK without typing and no answer at
    // all give the same empty string.
    QVERIFY(answers == (std::vector<std::u32string>{U"Wert", U"", U"", U""}));
    QCOMPARE(boxes.Unanswered(), 2);
    const std::vector<ShownBox>& shown = boxes.Shown();
    QCOMPARE(shown.size(), 7u);
    // Compares one recorded box with what the handler passed. The text keeps its CR, as it is
    // recorded as given and not as a widget would show it; a style left out reads 0 and a title
    // left out is the program's. A failure leaves this lambda only.
    const auto check = [&](int i, ShownBox::Kind kind, const char32_t* text, int style,
                           const char32_t* title) {
      QVERIFY2(shown[i].kind == kind, qPrintable(QString::number(i)));
      QCOMPARE(ToQString(shown[i].text), ToQString(text));
      QCOMPARE(shown[i].style, style);
      QCOMPARE(ToQString(shown[i].title), ToQString(title));
    };
    check(0, ShownBox::Kind::Message, U"Nachricht\rzweite Zeile", 16, U"Titel");
    check(1, ShownBox::Kind::Message, U"Ohne Titel", 0, U"Testprogramm");
    check(2, ShownBox::Kind::Input, U"Eingabe:", 0, U"Testprogramm");
    check(3, ShownBox::Kind::Input, U"Noch einmal:", 0, U"Testprogramm");
    check(5, ShownBox::Kind::Input, U"Unbeantwortet:", 0, U"Testprogramm");
    check(6, ShownBox::Kind::Message, U"Auch unbeantwortet", 0, U"Ende");

    // Once the boxes are closed, input reaches the form again.
    QVERIFY(FocusBox("Text1"));
    // The same inputs that were blocked before now arrive, which shows that it was the open box
    // and not a missing binding that kept them away.
    Type("a");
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
    // The counter is shared by everything in the process, so the checks are relative: one more
    // after the direct call, and two more after the click.
    const int before = forms::testing::BeepCount();
    forms::Beep();
    QCOMPARE(forms::testing::BeepCount(), before + 1);
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    QCOMPARE(forms::testing::BeepCount(), before + 3);
  }

  // Timers.

  void timerIsPreciseAndWaitsForTheWindow() {
    FormTable table = FocusTable();
    Row(table, "Timer1").enabled = true;
    Build(table);
    int ticks = 0;
    form_->Bind({{"Timer1", Event::Timer, [&] { ++ticks; }}});
    // Looks at direct children alone, since widgets inside the window may have timers of their
    // own. The table has one timer row, so exactly one may be found.
    const QList<QTimer*> timers =
        Window()->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(timers.size(), 1);
    QTimer* timer = timers.front();
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QVERIFY(!timer->isActive());
    // The timer is enabled in the table, yet it must not run before the window shows. About 60 ms
    // pass with the event loop running, enough for three ticks if it did.
    QVERIFY(WaitIntervals(20, 3));
    QCOMPARE(ticks, 0);

    QVERIFY(ShowActive());
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 20);
    QTRY_VERIFY(ticks >= 3);
  }

  void timerSettingsChangeAtAnyTime() {
    Build();
    int ticks = 0;
    form_->Bind({{"Timer1", Event::Timer, [&] { ++ticks; }}});
    // Two views of the same timer: `timer1` holds the settings as the form sees them, `timer`
    // shows whether Qt is really running it. They differ while the window is not shown, when
    // Enabled() is true but nothing is active.
    forms::Timer& timer1 = form_->TimerNamed("Timer1");
    QTimer* timer = Window()->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(timer != nullptr);
    QCOMPARE(timer1.Interval(), 20);
    QVERIFY(!timer1.Enabled());

    // Before the window shows.
    timer1.SetInterval(30);
    timer1.SetEnabled(true);
    QCOMPARE(timer1.Interval(), 30);
    QVERIFY(timer1.Enabled());
    QVERIFY(!timer->isActive());
    QVERIFY(ShowActive());
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 30);
    QTRY_VERIFY(ticks >= 2);

    // While it runs.
    timer1.SetInterval(10);
    QCOMPARE(timer1.Interval(), 10);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 10);
    timer1.SetEnabled(false);
    QVERIFY(!timer->isActive());
    // Taken after the timer was stopped and before events are handled again, so any later tick
    // shows as a difference. Five intervals of 10 ms give it time to appear.
    const int stopped_at = ticks;
    QVERIFY(WaitIntervals(10, 5));
    QCOMPARE(ticks, stopped_at);
    timer1.SetEnabled(true);
    QVERIFY(timer->isActive());
    QTRY_VERIFY(ticks >= stopped_at + 2);

    // An interval of 0 stops it.
    timer1.SetInterval(0);
    QVERIFY(!timer->isActive());
    timer1.SetInterval(10);
    QVERIFY(timer->isActive());

    // From its own handler.
    form_->Bind({{"Timer1", Event::Timer, [&] {
                    if (++ticks >= 100) timer1.SetEnabled(false);
                  }}});
    // No events are handled between the Bind and this line, so the new handler starts at 95 and
    // stops the timer on its fifth tick.
    ticks = 95;
    QTRY_VERIFY(!timer->isActive());
    QCOMPARE(ticks, 100);
  }

  // Showing the window starts those timers alone that are enabled, and Timer1 is disabled in the
  // standard table.
  void disabledTimerStaysQuietOnShow() {
    Build();
    int ticks = 0;
    form_->Bind({{"Timer1", Event::Timer, [&] { ++ticks; }}});
    QVERIFY(ShowActive());
    QVERIFY(!Window()->findChild<QTimer*>()->isActive());
    QVERIFY(WaitIntervals(20, 3));
    QCOMPARE(ticks, 0);
  }

  void noTicksAfterUnload() {
    FormTable table = FocusTable();
    Row(table, "Timer1").enabled = true;
    Build(table);
    int ticks = 0;
    form_->Bind({{"Timer1", Event::Timer, [&] {
                    // Unloads the form from inside a tick of its own timer, so the runtime has to
                    // come through stopping the timer while its handler is still running.
                    if (++ticks == 3) form_->Unload();
                  }}});
    QVERIFY(ShowActive());
    QTRY_VERIFY(!form_->IsLoaded());
    QCOMPARE(ticks, 3);
    // Controls can still be looked up after Unload, but none of these settings may start the timer
    // again. It was running until then, so a restart would raise `ticks` above 3 in the 100 ms
    // that follow.
    form_->TimerNamed("Timer1").SetEnabled(false);
    form_->TimerNamed("Timer1").SetEnabled(true);
    form_->TimerNamed("Timer1").SetInterval(10);
    QVERIFY(!Window()->findChild<QTimer*>()->isActive());
    QVERIFY(WaitIntervals(20, 5));
    QCOMPARE(ticks, 3);
  }

  // Unload and the end of the program.

  void unloadClosesTheWindow() {
    // The click handler unloads the form that contains the clicked button. The window is hidden
    // but the object stays alive, as the checks on Window() afterwards need it; only cleanup
    // destroys it.
    FormTable table = FocusTable();
    Row(table, "Timer1").enabled = true;
    Build(table);
    int ticks = 0;
    form_->Bind({{"Command2", Event::Click, [&] { form_->Unload(); }},
                 {"Timer1", Event::Timer, [&] { ++ticks; }}});
    QVERIFY(ShowActive());
    QTest::mouseClick(W("Command2"), Qt::LeftButton);
    QVERIFY(!form_->IsLoaded());
    QVERIFY(!Window()->isVisible());
    const int ticks_at_unload = ticks;
    QVERIFY(WaitIntervals(20, 3));
    QCOMPARE(ticks, ticks_at_unload);
    form_->Show();  // A discarded window stays closed.
    QVERIFY(!Window()->isVisible());
  }

  void userClosingTheWindowUnloadsIt() {
    FormTable table = FocusTable();
    Row(table, "Timer1").enabled = true;
    Build(table);
    int ticks = 0;
    form_->Bind({{"Timer1", Event::Timer, [&] { ++ticks; }}});
    QVERIFY(ShowActive());
    // close() is what the window's close button comes down to, and true means that the form did
    // not object. The result has to be the same as after Unload: not loaded, not visible and no
    // timer running.
    QVERIFY(Window()->close());
    QVERIFY(!form_->IsLoaded());
    QVERIFY(!Window()->isVisible());
    QVERIFY(!Window()->findChild<QTimer*>()->isActive());
    const int ticks_at_close = ticks;
    QVERIFY(WaitIntervals(20, 3));
    QCOMPARE(ticks, ticks_at_close);
  }

  void programEndsWithItsLastWindow_data() {
    QTest::addColumn<bool>("by_user");
    QTest::newRow("unloaded") << false;
    QTest::newRow("closed by the user") << true;
  }
  void programEndsWithItsLastWindow() {
    QFETCH(bool, by_user);
    Build();
    form_->Bind({{"Command2", Event::Click, [&] { form_->Unload(); }}});
    QVERIFY(ShowActive());
    // Runs on the first pass of the event loop, which starts with exec() below; closing the window
    // here directly would come too early for the toolkit to end the program.
    QTimer::singleShot(0, Window(), [&] {
      if (by_user) {
        Window()->close();
      } else {
        QTest::mouseClick(W("Command2"), Qt::LeftButton);
      }
    });
    // The toolkit tells of the last window only while its event loop runs.
    QSignalSpy last_window_closed(qApp, &QGuiApplication::lastWindowClosed);
    // If the program does not end by itself, this ends it after 5 seconds with code 1. The
    // comparison with 0 then fails, where otherwise the test would hang.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(last_window_closed.count(), 1);
    QVERIFY(!form_->IsLoaded());
    QVERIFY(!Window()->isVisible());
  }
};

// The title given here is the "Testprogramm" that the tests expect from Application::Title() and
// on every box opened without a title of its own; change it in both places.
FORMS_TEST_MAIN(FormTest, U"Testprogramm")
#include "form_test.moc"
