#include "window/key_input.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include "controls/refused_insertion.h"
#include "controls/text_boxes.h"
#include "platform/own_events.h"
#include "text/key_mapping.h"
#include "text/qt_text.h"
#include "window/char_typed.h"
#include "window/key_release_watch.h"
#include "window/key_repeats.h"
#include "window/key_target.h"
#include "window/turns.h"

namespace forms::internal {

KeyInput::KeyInput(QWidget& window, KeyTarget& target) : window_(window), target_(target) {
  watched_[&window] = {target.FormName(), nullptr};
  window.installEventFilter(this);
  MarkKeyRepeatsOnX11();
}

void KeyInput::Add(QWidget* control, const std::string& name, TextEditor* editor) {
  watched_[control] = {name, editor};
  control->installEventFilter(this);
  // Buttons take input-method commits too, so that a window with key
  // preview sees composed characters while a button holds the focus.
  control->setAttribute(Qt::WA_InputMethodEnabled);
}

bool KeyInput::eventFilter(QObject* object, QEvent* event) {
  if (DeliveringOwnEvent()) return false;
  const auto it = watched_.find(object);
  if (it == watched_.end()) return false;
  // Keys that a control leaves unused travel on to the window; the window
  // takes typed characters only while no control holds the focus.
  if (object == &window_ && window_.focusWidget() != nullptr && window_.focusWidget() != &window_) {
    return false;
  }
  auto* receiver = static_cast<QWidget*>(object);
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      break;
    default:
      return false;
  }
  // Input sent while one of the window's boxes is open was meant for the
  // box; the box's own checks stand here alone. Other input waits for its
  // turn when it may not go on now.
  if (target_.BoxIsOpen()) return true;
  if (Turns::Get().HoldsBack(receiver, *event)) return true;
  switch (event->type()) {
    case QEvent::KeyPress:
      return FilterKey(receiver, it->second, static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod:
      return FilterInputMethod(receiver, it->second, static_cast<QInputMethodEvent*>(event));
    default:
      return false;
  }
}

bool KeyInput::FilterKey(QWidget* receiver, const Watched& watched, QKeyEvent* event) {
  const std::u32string text = FromQString(event->text());
  // Under Ctrl, Alt or Super a key types a control character or nothing, yet
  // the toolkit's boxes would insert the key's own text past CharTyped and
  // MaxLength; a text box gets such a key without its text.
  const bool without_text =
      watched.editor != nullptr && TypesWithModifier(event->modifiers(), text);
  const QString text_going_on = without_text ? QString() : event->text();
  const std::optional<std::u32string> typed = TypedText(event->key(), event->modifiers(), text);
  if (!typed) {
    if (!without_text) return false;
    QKeyEvent bare(event->type(), event->key(), event->modifiers(), text_going_on,
                   event->isAutoRepeat(), event->count());
    SendOwnEvent(receiver, &bare);
    return true;
  }
  KeyReleaseWatch release(*event);
  const std::u32string kept = RaiseCharTyped(target_, watched.name, *typed);
  if (watched.editor != nullptr && !MayInsert(watched.editor->Fill(), InsertedByKeys(kept))) {
    return true;
  }
  if (kept == *typed) {
    if (!release.released() && !without_text) return false;
    // The keystroke goes on whole, so that a button pressed by it is also
    // released and clicks, rather than staying down.
    QKeyEvent press(QEvent::KeyPress, event->key(), event->modifiers(), text_going_on,
                    event->isAutoRepeat(), event->count());
    QKeyEvent lift(QEvent::KeyRelease, event->key(), event->modifiers(), text_going_on);
    SendOwnEvent(receiver, &press);
    if (release.released() && receiver->isVisible()) SendOwnEvent(receiver, &lift);
    return true;
  }
  for (char32_t character : kept) {
    QKeyEvent replacement(QEvent::KeyPress, KeyOf(character), Qt::NoModifier,
                          ToQString(std::u32string(1, character)));
    SendOwnEvent(receiver, &replacement);
  }
  return true;
}

bool KeyInput::FilterInputMethod(QWidget* receiver, const Watched& watched,
                                 QInputMethodEvent* event) {
  if (event->commitString().isEmpty()) return false;
  const std::u32string typed = FromQString(event->commitString());
  std::u32string kept = RaiseCharTyped(target_, watched.name, typed);
  if (watched.editor != nullptr && !MayInsert(watched.editor->Fill(), kept)) {
    kept.clear();
  }
  if (kept == typed) return false;
  QInputMethodEvent replacement(event->preeditString(), event->attributes());
  replacement.setCommitString(ToQString(kept), event->replacementStart(),
                              event->replacementLength());
  SendOwnEvent(receiver, &replacement);
  return true;
}

}  // namespace forms::internal
