#pragma once
// What tests need beyond the runtime's own calls: the widgets behind a form,
// scripted answers for modal boxes with a record of what each box showed, and
// a count of beeps.

#include <QRegion>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/forms.h"
#include "forms/testing/scripted_boxes.h"

namespace forms::testing {

/// The toolkit widget of a control, or of the window for the window's name.
/// Fails the test run on a name the form lacks.
QWidget* WidgetOf(Form& form, std::string_view name);
QWidget* WindowOf(Form& form);
/// A form's timer, for changing its settings like any other setting.
Timer& TimerOf(Form& form, std::string_view name);
/// A form's text box, for reading what the program reads of it.
TextBox& TextBoxOf(Form& form, std::string_view name);

/// A control as its window built it from its table row: its name, kind and
/// TabIndex, its widget (none for a timer), and the events its form binds.
struct ControlInfo {
  std::string name;
  Kind kind;
  std::optional<int> tab_index;
  QWidget* widget;
  std::vector<Event> bound_events;
};
/// Every control of the form, by name.
std::vector<ControlInfo> ControlsOf(Form& form);
/// The events the form binds for the control or, by its own name, the window.
std::vector<Event> BoundEvents(Form& form, const std::string& name);

/// The part of a text box the user sees highlighted, each line break as LF:
/// the box's selection where the box draws it in the highlight colour, else
/// nothing.
QString HighlightedText(QWidget* box);

/// Acts on the next real modal box once Qt shows it. A modal box runs its own
/// event loop, so the test arranges the answer before the box opens and then
/// waits for its effects; a box that does not show within the time fails the
/// test run.
///
/// **Example**:
///   forms::testing::WhenModalBoxShows([](QWidget* box) {
///     QTest::keyClick(box, Qt::Key_Return);
///   });
///   QTest::keyClick(field, Qt::Key_Tab);  // Opens the box.
void WhenModalBoxShows(std::function<void(QWidget* box)> act, int milliseconds = 5000);
/// Whether a WhenModalBoxShows is still waiting for its box or acting on it.
bool ModalBoxAnswerPending();

/// How a drop target answered a drag: the action it took the drag moving
/// over it for (Qt::IgnoreAction: refused), and, if it was then dropped,
/// whether it took the drop and with which action.
struct DropAnswer {
  Qt::DropAction to_move = Qt::IgnoreAction;
  bool dropped = false;
  Qt::DropAction drop_action = Qt::IgnoreAction;
};

/// Drags `text` onto `target` and drops it at `at`, as the toolkit does for
/// a drag of the mouse: the drag enters and moves to `at`, offering
/// `actions` with `modifiers` held, and is dropped there with the action the
/// target answered the move with, unless the target refused it.
DropAnswer DragAndDrop(QWidget* target, QPoint at, const QString& text,
                       Qt::DropActions actions = Qt::CopyAction,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// The same for a drag that brings `data`: another program may offer its
/// text in a form of its own.
DropAnswer DragAndDrop(QWidget* target, QPoint at, const QMimeData& data,
                       Qt::DropActions actions = Qt::CopyAction,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier);

/// Counts a widget's paints from its creation on and gathers the region they
/// covered.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* widget);
  int count = 0;
  QRegion painted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

/// Converts for QCOMPARE and test messages.
QString ToQString(std::u32string_view text);
std::u32string FromQString(const QString& text);

}  // namespace forms::testing

/// A main() for a Qt Test class that runs with the runtime's application.
#define FORMS_TEST_MAIN(TestClass, title)              \
  int main(int argc, char** argv) {                    \
    forms::Application application(argc, argv, title); \
    TestClass test;                                    \
    QTEST_SET_MAIN_SOURCE_PATH                         \
    return QTest::qExec(&test, argc, argv);            \
  }
