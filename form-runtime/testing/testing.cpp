/*
 * Gives tests a way into a running form: it looks up widgets and timers by name, reports bound
 * events, and drives modal boxes, painting and drops. Lookups go through the form's window, and an
 * unknown widget or timer name ends the program. Acts for modal boxes are registered before the
 * box opens and run from a timer inside the box's own event loop; a shared count of those still
 * pending tells others to leave such a box alone.
 */
#include "forms/testing/testing.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTimer>

#include "text/qt_text.h"
#include "window/form_window.h"

namespace forms {
namespace testing {

QWidget* WidgetOf(Form& form, std::string_view name) {
  QWidget* widget = internal::WindowOf(form).WidgetNamed(name);
  if (widget == nullptr) qFatal("no widget named %s", std::string(name).c_str());
  return widget;
}

QWidget* WindowOf(Form& form) { return &internal::WindowOf(form); }

Timer& TimerOf(Form& form, std::string_view name) {
  Timer* timer = internal::WindowOf(form).TimerNamed(name);
  if (timer == nullptr) qFatal("no timer named %s", std::string(name).c_str());
  return *timer;
}

TextBox& TextBoxOf(Form& form, std::string_view name) {
  return *internal::WindowOf(form).Find(name, Kind::TextBox).text_box;
}

namespace {

// Acts registered with WhenModalBoxShows that have not finished yet; several may wait at the same
// time.
int modal_box_acts_pending = 0;

}  // namespace

bool ModalBoxAnswerPending() { return modal_box_acts_pending > 0; }

std::vector<ControlInfo> ControlsOf(Form& form) {
  std::vector<ControlInfo> controls;
  for (const auto& [name, control] : internal::WindowOf(form).Controls().by_name) {
    controls.push_back(
        {name, control.kind, control.tab_index, control.widget, BoundEvents(form, name)});
  }
  return controls;
}

std::vector<Event> BoundEvents(Form& form, const std::string& name) {
  std::vector<Event> events;
  // The result follows this fixed order, whatever order the handlers were bound in.
  for (Event event : {Event::Load, Event::Click, Event::GotFocus, Event::CharTyped, Event::Timer}) {
    if (internal::WindowOf(form).HasHandler(name, event)) events.push_back(event);
  }
  return events;
}

QString HighlightedText(QWidget* box) {
  QString selected;
  if (auto* line = qobject_cast<QLineEdit*>(box)) {
    selected = line->selectedText();
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
    // QTextCursor separates paragraphs with U+2029, so a selection over two lines is turned back
    // to plain newlines here.
    selected = memo->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
  } else {
    qFatal("HighlightedText of a widget that is no text box");
  }
  if (selected.isEmpty()) return selected;
  // The selection shows in the highlight colour of the active window, or of
  // an inactive one; nothing else in a text box is drawn in it.
  const QImage drawn = box->grab().toImage();
  const QPalette palette = QApplication::palette(box);
  const QRgb active = palette.color(QPalette::Active, QPalette::Highlight).rgb();
  const QRgb inactive = palette.color(QPalette::Inactive, QPalette::Highlight).rgb();
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const QRgb pixel = drawn.pixel(x, y);
      if (pixel == active || pixel == inactive) return selected;
    }
  }
  // Text is selected but no pixel has the highlight colour: the user sees no selection, so the
  // answer is empty.
  return QString();
}

// Must be called before the box opens, because the call that opens it blocks until the box closes.
// The box's event loop then fires the timer that runs the act.
void WhenModalBoxShows(std::function<void(QWidget* box)> act, int milliseconds) {
  // Counted from registration, not from the first poll, so that the act is already pending when
  // the box appears.
  ++modal_box_acts_pending;
  auto* poll = new QTimer(qApp);
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, act = std::move(act), milliseconds] {
    QWidget* box = QApplication::activeModalWidget();
    if (box != nullptr && box->isVisible()) {
      // Stopped before the act, which may run an event loop of its own; another tick there would
      // run the act a second time.
      poll->stop();
      act(box);
      // Lowered only after the act returns, so the box still counts as expected while the act
      // works on it.
      --modal_box_acts_pending;
    } else if (clock->elapsed() > milliseconds) {
      poll->stop();
      qFatal("no modal box showed within %d ms", milliseconds);
    } else {
      return;
    }
    delete clock;
    // The timer is still emitting its timeout here, so it is deleted later, from the event loop.
    poll->deleteLater();
  });
  poll->start(5);
}

PaintCount::PaintCount(QWidget* widget) { widget->installEventFilter(this); }

bool PaintCount::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (event->type() == QEvent::Paint) {
    ++count;
    painted += static_cast<QPaintEvent*>(event)->region();
  }
  // False lets the paint event go on to the widget; the filter only counts and collects regions.
  return false;
}

QString ToQString(std::u32string_view text) { return internal::ToQString(text); }
std::u32string FromQString(const QString& text) { return internal::FromQString(text); }

DropAnswer DragAndDrop(QWidget* target, QPoint at, const QString& text, Qt::DropActions actions,
                       Qt::KeyboardModifiers modifiers) {
  QMimeData data;
  data.setText(text);
  return DragAndDrop(target, at, data, actions, modifiers);
}

DropAnswer DragAndDrop(QWidget* target, QPoint at, const QMimeData& data, Qt::DropActions actions,
                       Qt::KeyboardModifiers modifiers) {
  // The events are sent synchronously, so the mime data need only outlive this call. The answer to
  // the enter event is not looked at; the move decides.
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at, actions, &data, Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(target, &move);
  DropAnswer answer;
  answer.to_move = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
  // A refused move ends the drag: no drop is sent, and the drop fields keep their defaults.
  if (answer.to_move == Qt::IgnoreAction) return answer;
  QDropEvent drop(at, actions, &data, Qt::LeftButton, modifiers);
  // The drop starts from the action chosen for the move, so a change made by the drop handler
  // shows in drop_action.
  drop.setDropAction(answer.to_move);
  QCoreApplication::sendEvent(target, &drop);
  answer.dropped = drop.isAccepted();
  answer.drop_action = drop.dropAction();
  return answer;
}

}  // namespace testing
}  // namespace forms
