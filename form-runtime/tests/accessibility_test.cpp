// What the runtime tells a screen reader, read through the toolkit's
// accessibility interfaces: the role and name of every control and window,
// text boxes named by the frame around them or by their own table setting,
// and message and input boxes with their texts.

#include <QAccessible>
#include <QLineEdit>
#include <memory>

#include "forms/testing/testing.h"
#include "forms/testing/window_fixture.h"

using forms::FormTable;
using forms::Kind;
using forms::testing::WidgetOf;
using forms::testing::WindowOf;

namespace {

class TestForm : public forms::Form {
 public:
  explicit TestForm(const FormTable& table) : Form(table) {}
  using Form::FrameNamed;
  using Form::TextBoxNamed;
};

// Text1 lies inside Inner, which lies inside Outer; Text2 inside Outer alone;
// Text3 reaches out of Outer; Text4 lies inside Inner but has a name of its
// own, and so has Command2; Command1 lies inside Inner too. The tab order
// is not the table's order, and neither is the order of the TabIndex values
// stored for the frames; the label stores none.
FormTable NamingTable() {
  // clang-format off
  return {
      .name = "Testfenster",
      .caption = U"Benennen",
      .width = 9000, .height = 6000,
      .controls = {
          {.kind = Kind::TextBox, .name = "Text1",
           .left = 600, .top = 600, .width = 1500, .height = 375, .tab_index = 3},
          {.kind = Kind::TextBox, .name = "Text2",
           .left = 300, .top = 3600, .width = 1500, .height = 375, .tab_index = 0},
          {.kind = Kind::TextBox, .name = "Text3",
           .left = 5000, .top = 300, .width = 1500, .height = 375, .tab_index = 5},
          {.kind = Kind::TextBox, .name = "Text4",
           .left = 600, .top = 1200, .width = 1500, .height = 600, .tab_index = 1,
           .multi_line = true},
          {.kind = Kind::CommandButton, .name = "Command1",
           .left = 2400, .top = 600, .width = 1000, .height = 400, .tab_index = 2,
           .text = U"Los & weiter"},
          {.kind = Kind::CommandButton, .name = "Command2",
           .left = 6000, .top = 3600, .width = 1000, .height = 400, .tab_index = 4,
           .text = U"E n d e "},
          {.kind = Kind::Label, .name = "Label1",
           .left = 6000, .top = 4200, .width = 2000, .height = 400, .text = U"Etikett & Co"},
          {.kind = Kind::Frame, .name = "Outer",
           .left = 150, .top = 150, .width = 4800, .height = 4500, .tab_index = 9,
           .text = U"Außen"},
          {.kind = Kind::Frame, .name = "Inner",
           .left = 450, .top = 450, .width = 3600, .height = 2000, .tab_index = 6,
           .text = U"  Innen & Co "},
          {.kind = Kind::Timer, .name = "Timer1", .interval = 1000, .enabled = false},
      },
      .accessible_names = {{"Text4", U"Eigener Name"}, {"Command2", U"Ende"}},
  };
  // clang-format on
}

// The start and end of the attribute run at each offset of a text.
using Runs = QList<QPair<int, int>>;

QAccessibleInterface* Accessible(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}
QString NameOf(QObject* object) { return Accessible(object)->text(QAccessible::Name); }

}  // namespace

class AccessibilityTest : public forms::testing::WindowTest {
  Q_OBJECT

 private:
  std::unique_ptr<TestForm> form_;

  QWidget* W(const char* name) { return WidgetOf(*form_, name); }
  void DiscardWindows() override { form_.reset(); }

 private slots:
  void init() {
    form_ = std::make_unique<TestForm>(NamingTable());
    QVERIFY(forms::testing::ShowActive(*form_));
  }

  void everyControlHasARoleAndAName_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("window") << "Testfenster" << int{QAccessible::Window} << "Benennen";
    QTest::newRow("inside two frames") << "Text1" << int{QAccessible::EditableText} << "Innen & Co";
    QTest::newRow("inside one frame")
        << "Text2" << int{QAccessible::EditableText} << QString::fromUtf8("Außen");
    QTest::newRow("across a frame's edge") << "Text3" << int{QAccessible::EditableText} << "";
    QTest::newRow("named in the table")
        << "Text4" << int{QAccessible::EditableText} << "Eigener Name";
    QTest::newRow("button in a frame") << "Command1" << int{QAccessible::Button} << "Los & weiter";
    QTest::newRow("button named in the table") << "Command2" << int{QAccessible::Button} << "Ende";
    QTest::newRow("label") << "Label1" << int{QAccessible::StaticText} << "Etikett & Co";
    QTest::newRow("frame") << "Outer" << int{QAccessible::Grouping} << QString::fromUtf8("Außen");
    QTest::newRow("frame with blanks") << "Inner" << int{QAccessible::Grouping} << "  Innen & Co ";
  }
  void everyControlHasARoleAndAName() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QAccessibleInterface* accessible = Accessible(W(control.toLatin1().constData()));
    QCOMPARE(int{accessible->role()}, role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
  }

  void controlsComeInTabOrderThenTheRestByTabIndex() {
    const QStringList names = {"Text1",    "Text2",  "Text3", "Text4", "Command1",
                               "Command2", "Label1", "Outer", "Inner"};
    const auto name_of = [&](QAccessibleInterface* control) {
      for (const QString& name : names) {
        if (control != nullptr && control->object() == W(name.toLatin1().constData())) return name;
      }
      return QStringLiteral("something else");
    };
    QAccessibleInterface* window = Accessible(WindowOf(*form_));
    QStringList order;
    for (int i = 0; i < window->childCount(); ++i) {
      QAccessibleInterface* control = window->child(i);
      order << name_of(control);
      QCOMPARE(window->indexOfChild(control), i);
      QCOMPARE(control->parent(), window);
    }
    QCOMPARE(order, QStringList({"Text2", "Text4", "Command1", "Text1", "Command2", "Text3",
                                 "Inner", "Outer", "Label1"}));
  }

  void aNewFrameCaptionRenamesTheBoxesInside() {
    form_->FrameNamed("Inner").SetCaption(U" Neu");
    QCOMPARE(NameOf(W("Text1")), QStringLiteral("Neu"));
    QCOMPARE(NameOf(W("Inner")), QStringLiteral(" Neu"));
    QCOMPARE(NameOf(W("Text4")), QStringLiteral("Eigener Name"));
    QCOMPARE(NameOf(W("Text2")), QString::fromUtf8("Außen"));
  }

  void messageBoxIsAnnouncedWithItsText_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("icon");
    QTest::newRow("plain") << 0 << "";
    QTest::newRow("stop") << 16 << "Stopp";
    QTest::newRow("question") << 32 << "Frage";
    QTest::newRow("warning") << 48 << "Warnung";
    QTest::newRow("information") << 64 << "Information";
  }
  void messageBoxIsAnnouncedWithItsText() {
    QFETCH(int, style);
    QFETCH(QString, icon);
    int role = 0;
    QString name;
    QStringList image_names;
    // Where a screen reader finds the box's text: its description and its
    // labels. It reads every one of them.
    QStringList texts;
    forms::testing::WhenModalBoxShows([&](QWidget* box) {
      QAccessibleInterface* accessible = Accessible(box);
      role = accessible->role();
      name = accessible->text(QAccessible::Name);
      if (!accessible->text(QAccessible::Description).isEmpty()) {
        texts << accessible->text(QAccessible::Description);
      }
      for (int i = 0; i < accessible->childCount(); ++i) {
        QAccessibleInterface* child = accessible->child(i);
        if (child->state().invisible) continue;
        if (child->role() == QAccessible::Graphic) image_names << child->text(QAccessible::Name);
        if (child->role() == QAccessible::StaticText) texts << child->text(QAccessible::Name);
      }
      QTest::keyClick(box, Qt::Key_Return);
    });
    forms::MsgBox(U"Erste Zeile\rzweite Zeile", style, U"Meldung");
    QCOMPARE(role, int{QAccessible::AlertMessage});
    QCOMPARE(name, QStringLiteral("Meldung"));
    QCOMPARE(texts, QStringList{QStringLiteral("Erste Zeile\nzweite Zeile")});
    QCOMPARE(image_names, icon.isEmpty() ? QStringList() : QStringList{icon});
  }

  void inputBoxIsAnnouncedWithItsPrompt() {
    int role = 0;
    QString name, description, field_name;
    forms::testing::WhenModalBoxShows([&](QWidget* box) {
      QAccessibleInterface* accessible = Accessible(box);
      role = accessible->role();
      name = accessible->text(QAccessible::Name);
      description = accessible->text(QAccessible::Description);
      field_name = NameOf(box->findChild<QLineEdit*>());
      QTest::keyClick(box, Qt::Key_Escape);
    });
    forms::InputBox(U"Wie heißen Sie?");
    QCOMPARE(role, int{QAccessible::Dialog});
    QCOMPARE(name, QStringLiteral("Testprogramm"));
    // The prompt is read once, as the field's name.
    QCOMPARE(description, QString());
    QCOMPARE(field_name, QString::fromUtf8("Wie heißen Sie?"));
  }

  // A screen reader builds a line from the runs of its text attributes; a
  // run that does not reach the end of the text loses the characters after
  // it.
  void singleLineBoxesHaveOneAttributeRunOverTheirText() {
    const auto runs_of = [](QObject* line) {
      QAccessibleTextInterface* text = Accessible(line)->textInterface();
      Runs runs;
      for (int offset = 0; offset < text->characterCount(); ++offset) {
        int start = -1, end = -1;
        text->attributes(offset, &start, &end);
        runs << qMakePair(start, end);
      }
      return runs;
    };
    form_->TextBoxNamed("Text2").SetText(U"12345 DM");
    QCOMPARE(runs_of(W("Text2")), Runs(8, qMakePair(0, 8)));
    Runs field_runs;
    forms::testing::WhenModalBoxShows([&](QWidget* box) {
      auto* field = box->findChild<QLineEdit*>();
      QTest::keyClicks(field, "Bier");
      field_runs = runs_of(field);
      QTest::keyClick(box, Qt::Key_Escape);
    });
    forms::InputBox(U"Was trinken Sie?");
    QCOMPARE(field_runs, Runs(4, qMakePair(0, 4)));
  }
};

FORMS_TEST_MAIN(AccessibilityTest, U"Testprogramm")

#include "accessibility_test.moc"
