#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <stdexcept>

#include "../forms.h"
#include "../text.h"
#include "boxes.h"
#include "qt_text.h"
#include "widgets.h"

namespace forms {

using internal::FromQString;
using internal::ToQString;

namespace {

QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
               TwipsToPixels(height));
}

QString WithLiteralAmpersands(std::u32string_view text) {
  return ToQString(text).replace(u'&', QStringLiteral("&&"));
}

// A word-wrapped label lays out its whole text on every change, though its
// box shows a few dozen characters; beyond this many it is given only the
// beginning, which is all it can show. Its Caption stays whole.
constexpr std::size_t kLabelLayoutLimit = 1 << 12;

// A form's window is announced as a window; the toolkit would announce a
// plain top-level widget as a filler, a mere part of some window.
QAccessibleInterface* AccessibleFormWindow(const QString&, QObject* object) {
  auto* window = dynamic_cast<internal::FormWindow*>(object);
  if (window == nullptr) return nullptr;
  return new QAccessibleWidget(window, QAccessible::Window);
}

// The frame whose box holds the whole box of `row`, the innermost of several;
// frames contain no controls, so this is all that ties a text box to one.
const ControlRow* FrameAround(const ControlRow& row, const std::vector<ControlRow>& rows) {
  const auto box_of = [](const ControlRow& control) {
    return QRect(control.left, control.top, control.width, control.height);
  };
  const ControlRow* around = nullptr;
  for (const ControlRow& frame : rows) {
    if (frame.kind != Kind::Frame || !box_of(frame).contains(box_of(row))) continue;
    if (around == nullptr || box_of(*around).contains(box_of(frame))) around = &frame;
  }
  return around;
}

bool EventFits(Kind kind, Event event) {
  switch (kind) {
    case Kind::TextBox:
      return event == Event::GotFocus || event == Event::CharTyped;
    case Kind::CommandButton:
      return event == Event::Click || event == Event::GotFocus || event == Event::CharTyped;
    case Kind::Timer:
      return event == Event::Timer;
    case Kind::Label:
    case Kind::Frame:
      return false;
  }
  return false;
}

}  // namespace

std::u32string TextBox::Text() const { return editor_->Text(); }
void TextBox::SetText(std::u32string_view text) { editor_->SetText(text); }
int TextBox::SelStart() const { return editor_->SelStart(); }
void TextBox::SetSelStart(int start) { editor_->SetSelStart(start); }
int TextBox::SelLength() const { return editor_->SelLength(); }
void TextBox::SetSelLength(int length) { editor_->SetSelLength(length); }
void TextBox::SetFocus() { editor_->Widget()->setFocus(Qt::OtherFocusReason); }

void CaptionedControl::SetCaption(std::u32string_view caption) {
  caption_ = caption;
  switch (kind_) {
    case Kind::Label: {
      std::u32string shown = DisplayLines(caption);
      if (shown.size() > kLabelLayoutLimit) shown.resize(kLabelLayoutLimit);
      static_cast<QLabel*>(widget_)->setText(ToQString(shown));
      break;
    }
    case Kind::CommandButton:
      static_cast<QPushButton*>(widget_)->setText(WithLiteralAmpersands(caption));
      break;
    case Kind::Frame:
      static_cast<QGroupBox*>(widget_)->setTitle(WithLiteralAmpersands(caption));
      break;
    case Kind::TextBox:
    case Kind::Timer:
      break;
  }
  for (QWidget* text_box : named_by_caption_) {
    text_box->setAccessibleName(ToQString(caption_).trimmed());
  }
}

void CaptionedControl::NameByCaption(QWidget* text_box) {
  named_by_caption_.push_back(text_box);
  text_box->setAccessibleName(ToQString(caption_).trimmed());
}

int Timer::Interval() const { return timer_->Interval(); }
void Timer::SetInterval(int milliseconds) { timer_->SetInterval(milliseconds); }
bool Timer::Enabled() const { return timer_->Enabled(); }
void Timer::SetEnabled(bool enabled) { timer_->SetEnabled(enabled); }

Form::Form(const FormTable& table) : name_(table.name), key_preview_(table.key_preview) {
  auto window = std::make_unique<internal::FormWindow>(this);
  window_ = window.get();
  window_owner_ = std::move(window);

  const QRect client = TwipsRect(table.left, table.top, table.width, table.height);
  if (table.start_up_position == StartUpPosition::Manual) {
    window_->setGeometry(client);
  } else {
    window_->resize(client.size());
  }
  if (table.icon != nullptr) window_->setWindowIcon(internal::IconOf(*table.icon));

  // Once for the program, before the toolkit first asks for a window's interface.
  [[maybe_unused]] static const bool accessible_windows =
      (QAccessible::installFactory(AccessibleFormWindow), true);

  for (const ControlRow& row : table.controls) BuildControl(row);
  for (const ControlRow& row : table.controls) {
    QWidget* widget = controls_.at(row.name)->widget;
    if (widget == nullptr) continue;
    if (!row.accessible_name.empty()) {
      widget->setAccessibleName(ToQString(row.accessible_name));
    } else if (row.kind == Kind::TextBox) {
      if (const ControlRow* frame = FrameAround(row, table.controls)) {
        controls_.at(frame->name)->captioned->NameByCaption(widget);
      }
    }
  }
  // The first control in the table lies on top.
  for (auto row = table.controls.rbegin(); row != table.controls.rend(); ++row) {
    if (QWidget* widget = controls_.at(row->name)->widget) widget->raise();
  }
  SetTabOrder();
  SetCaption(table.caption);
}

Form::~Form() = default;

void Form::BuildControl(const ControlRow& row) {
  if (controls_.count(row.name) != 0 || row.name == name_) {
    throw std::logic_error("control table names " + row.name + " twice");
  }
  auto control = std::make_unique<Control>();
  control->kind = row.kind;
  control->tab_index = row.tab_index;
  switch (row.kind) {
    case Kind::TextBox: {
      internal::TextEditor* editor = nullptr;
      if (row.multi_line) {
        editor = new internal::MemoBox(window_, row.max_length);
      } else {
        editor = new internal::LineBox(window_, row.max_length);
      }
      control->widget = editor->Widget();
      control->text_box.reset(new TextBox(editor));
      editor->SetText(row.text);
      break;
    }
    case Kind::Label: {
      auto* label = new QLabel(window_);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setFocusPolicy(Qt::NoFocus);
      control->widget = label;
      break;
    }
    case Kind::CommandButton: {
      auto* button = new QPushButton(window_);
      button->setAutoDefault(false);
      button->setDefault(row.default_button);
      QObject::connect(button, &QPushButton::clicked, window_,
                       [this, name = row.name] { Raise(name, Event::Click); });
      control->widget = button;
      break;
    }
    case Kind::Frame: {
      auto* frame = new QGroupBox(window_);
      frame->setFocusPolicy(Qt::NoFocus);
      control->widget = frame;
      break;
    }
    case Kind::Timer:
      control->tick_timer = std::make_unique<internal::TickTimer>(
          window_, row.interval, row.enabled,
          [this, name = row.name] { Raise(name, Event::Timer); });
      control->timer.reset(new Timer(control->tick_timer.get()));
      break;
  }
  if (row.kind == Kind::Label || row.kind == Kind::CommandButton || row.kind == Kind::Frame) {
    control->captioned.reset(new CaptionedControl(row.kind, control->widget));
    control->captioned->SetCaption(row.text);
  }
  if (QWidget* widget = control->widget) {
    widget->setGeometry(TwipsRect(row.left, row.top, row.width, row.height));
    if (row.font) {
      QFont font(QString::fromStdString(row.font->name));
      font.setStyleHint(QFont::SansSerif);
      font.setPointSizeF(row.font->points);
      font.setBold(row.font->bold);
      widget->setFont(font);
    }
    if (row.kind == Kind::TextBox || row.kind == Kind::CommandButton) {
      window_->Watch(widget, row.name);
    }
  }
  controls_.emplace(row.name, std::move(control));
}

void Form::SetTabOrder() {
  std::vector<std::pair<int, QWidget*>> order;
  for (const auto& [name, control] : controls_) {
    if (control->widget != nullptr && control->widget->focusPolicy() != Qt::NoFocus) {
      order.emplace_back(control->tab_index.value_or(std::numeric_limits<int>::max()),
                         control->widget);
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1].second, order[i].second);
  }
  if (!order.empty()) first_focus_ = order.front().second;
}

void Form::SetCaption(std::u32string_view caption) {
  caption_ = caption;
  window_->ApplyTitle(caption_);
}

void Form::Show() {
  if (!load_ran_) {
    load_ran_ = true;
    Raise(name_, Event::Load);
  }
  if (!loaded_) return;
  if (first_focus_ != nullptr) first_focus_->setFocus(Qt::OtherFocusReason);
  window_->show();
  for (auto& [name, control] : controls_) {
    if (control->tick_timer) control->tick_timer->SetWindowLive(true);
  }
}

void Form::Unload() {
  if (!loaded_) return;
  window_->close();
  Discard();
}

void Form::Discard() {
  loaded_ = false;
  for (auto& [name, control] : controls_) {
    if (control->tick_timer) control->tick_timer->SetWindowLive(false);
  }
}

void Form::Bind(std::vector<Binding> bindings) {
  for (Binding& binding : bindings) {
    const bool char_handler = std::holds_alternative<CharHandler>(binding.handler);
    if (char_handler != (binding.event == Event::CharTyped)) {
      throw std::logic_error("CharTyped takes a CharHandler, other events a Handler: " +
                             binding.control);
    }
    if (binding.control == name_) {
      if (binding.event != Event::Load && binding.event != Event::CharTyped) {
        throw std::logic_error("the window " + name_ + " has no such event");
      }
    } else {
      const auto it = controls_.find(binding.control);
      if (it == controls_.end()) {
        throw std::logic_error("no control " + binding.control + " in window " + name_);
      }
      if (!EventFits(it->second->kind, binding.event)) {
        throw std::logic_error("control " + binding.control + " has no such event");
      }
    }
    handlers_[{binding.control, binding.event}] = std::move(binding.handler);
  }
}

Form::Control& Form::Find(std::string_view name, Kind kind) {
  const auto it = controls_.find(name);
  if (it == controls_.end() || it->second->kind != kind) {
    throw std::logic_error("no control " + std::string(name) + " of that kind in window " + name_);
  }
  return *it->second;
}

TextBox& Form::TextBoxNamed(std::string_view name) { return *Find(name, Kind::TextBox).text_box; }
CaptionedControl& Form::Captioned(std::string_view name, Kind kind) {
  return *Find(name, kind).captioned;
}
Timer& Form::TimerNamed(std::string_view name) { return *Find(name, Kind::Timer).timer; }

bool Form::HasHandler(const std::string& control, Event event) const {
  return handlers_.count({control, event}) != 0;
}

void Form::Raise(const std::string& control, Event event) {
  if (!loaded_) return;
  const auto it = handlers_.find({control, event});
  if (it == handlers_.end()) return;
  internal::BoxOwnerScope owner(window_);
  std::get<Handler>(it->second)();
}

void Form::RaiseCharTyped(const std::string& control, std::int16_t& code) {
  if (!loaded_) return;
  internal::BoxOwnerScope owner(window_);
  const auto window_handler = handlers_.find({name_, Event::CharTyped});
  if (control == name_) {
    if (window_handler != handlers_.end()) std::get<CharHandler>(window_handler->second)(code);
    return;
  }
  if (key_preview_ && window_handler != handlers_.end()) {
    std::get<CharHandler>(window_handler->second)(code);
  }
  if (code == 0 || !loaded_) return;
  if (const auto it = handlers_.find({control, Event::CharTyped}); it != handlers_.end()) {
    std::get<CharHandler>(it->second)(code);
  }
}

namespace internal {

namespace {

// The character a key press types, if any: printable text, and the control
// characters that keys type. Delete, Tab and keys without text type none.
std::optional<std::u32string> TypedText(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Backspace:
      return U"\b";
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return U"\r";
    case Qt::Key_Escape:
      return U"\x1b";
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
      return std::nullopt;
    default:
      break;
  }
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  if (modifiers & Qt::ControlModifier) {
    // Taken from the key, since not every platform puts the control
    // character into the event's text.
    if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
      return std::u32string(1, static_cast<char32_t>(event.key() - Qt::Key_A + 1));
    }
    return std::nullopt;
  }
  if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
  std::u32string text;
  for (char32_t c : FromQString(event.text())) {
    if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) text.push_back(c);
  }
  if (text.empty()) return std::nullopt;
  return text;
}

// The typed characters that go into a text box: printable ones and Enter's
// line break. Backspace, Escape and Ctrl+letters type control characters
// that insert nothing.
std::u32string InsertedByKeys(std::u32string_view typed) {
  std::u32string inserted;
  for (char32_t c : typed) {
    if (c == kCr || (c >= 0x20 && c != 0x7F)) inserted.push_back(c);
  }
  return inserted;
}

int KeyOf(char32_t character) {
  switch (character) {
    case U'\b':
      return Qt::Key_Backspace;
    case U'\r':
      return Qt::Key_Return;
    case U'\x1b':
      return Qt::Key_Escape;
    default:
      if (character >= U'a' && character <= U'z') return Qt::Key_A + (character - U'a');
      if (character < 0x80) return static_cast<int>(character);
      return Qt::Key_unknown;
  }
}

}  // namespace

FormWindow::FormWindow(Form* form) : form_(form) { installEventFilter(this); }

void FormWindow::Watch(QWidget* control, const std::string& name) {
  names_[control] = name;
  control->installEventFilter(this);
  // Buttons take input-method commits too, so that a window with key
  // preview sees composed characters while a button holds the focus.
  control->setAttribute(Qt::WA_InputMethodEnabled);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (resending_) return false;
  const bool is_window = watched == this;
  if (!is_window && names_.count(watched) == 0) return false;
  // Keys that a control leaves unused travel on to the window; the window
  // takes typed characters only while no control holds the focus.
  if (is_window && focusWidget() != nullptr && focusWidget() != this) return false;
  switch (event->type()) {
    case QEvent::FocusIn:
      if (!is_window) OnFocusIn(static_cast<QWidget*>(watched));
      return false;
    case QEvent::KeyPress:
      return FilterKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod:
      return FilterInputMethod(static_cast<QWidget*>(watched),
                               static_cast<QInputMethodEvent*>(event));
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return BoxIsOpen();
    default:
      return false;
  }
}

void FormWindow::OnFocusIn(QWidget* control) {
  if (control == focused_control_) return;  // Re-activation, not a focus entry.
  if (auto* previous = dynamic_cast<TextEditor*>(focused_control_.data())) previous->Leave();
  focused_control_ = control;
  const std::string name = names_.at(control);
  if (!form_->HasHandler(name, Event::GotFocus)) return;
  // Runs once the toolkit has finished moving the focus, so that the
  // handler may open a modal box.
  QMetaObject::invokeMethod(
      this, [this, name] { form_->Raise(name, Event::GotFocus); }, Qt::QueuedConnection);
}

std::u32string FormWindow::RunCharTyped(QWidget* control, std::u32string_view typed) {
  const std::string name = control == this ? form_->Name() : names_.at(control);
  std::u32string kept;
  for (char32_t character : typed) {
    const std::int16_t original = Windows1252Code(character);
    std::int16_t code = original;
    form_->RaiseCharTyped(name, code);
    if (code == 0) continue;
    kept.push_back(code == original ? character : Windows1252Character(code & 0xFF));
  }
  return kept;
}

namespace {

// Whether the X server holds the key with this scan code up now; false
// when there is no X server to ask.
bool KeyIsUpOnX11(quint32 scan_code) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || scan_code == 0 || scan_code > 255) return false;
  xcb_connection_t* connection = x11->connection();
  xcb_query_keymap_reply_t* keymap =
      xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
  if (keymap == nullptr) return false;
  const bool down = (keymap->keys[scan_code / 8] & (1u << (scan_code % 8))) != 0;
  free(keymap);
  return !down;
}

// Notes whether a key is released anywhere in the program while it lives: a
// box that a CharTyped handler opens takes the release of the key that
// opened it. Under X11 the toolkit drops a release meant for a window that a
// box blocks, so the release is also looked for among the X events. A
// release that came in with the press, before the watch began, has passed
// the X events already; so once a box has been open, the X server is asked
// whether the key is still down.
class KeyReleaseWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit KeyReleaseWatch(const QKeyEvent& press)
      : key_(press.key()), scan_code_(press.nativeScanCode()) {
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
  }
  ~KeyReleaseWatch() override {
    qApp->removeNativeEventFilter(this);
    qApp->removeEventFilter(this);
  }
  bool released() const { return released_ || (box_was_open_ && KeyIsUpOnX11(scan_code_)); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (BoxIsOpen()) box_was_open_ = true;
    if (event->type() == QEvent::KeyRelease) {
      const auto* key_event = static_cast<QKeyEvent*>(event);
      if (key_event->key() == key_ && !key_event->isAutoRepeat()) released_ = true;
    }
    return false;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (scan_code_ != 0 && type == "xcb_generic_event_t") {
      const auto* event = static_cast<const xcb_generic_event_t*>(message);
      if ((event->response_type & ~0x80) == XCB_KEY_RELEASE &&
          static_cast<const xcb_key_release_event_t*>(message)->detail == scan_code_) {
        released_ = true;
      }
    }
    return false;
  }

 private:
  int key_;
  quint32 scan_code_;
  bool released_ = false;
  bool box_was_open_ = false;
};

}  // namespace

bool FormWindow::FilterKey(QWidget* control, QKeyEvent* event) {
  if (BoxIsOpen()) return true;
  const std::optional<std::u32string> typed = TypedText(*event);
  if (!typed) return false;
  KeyReleaseWatch release(*event);
  const std::u32string kept = RunCharTyped(control, *typed);
  auto* editor = dynamic_cast<TextEditor*>(control);
  if (editor != nullptr && !editor->AcceptsInsertion(InsertedByKeys(kept))) return true;
  if (kept == *typed) {
    if (!release.released()) return false;
    // The keystroke goes on whole, so that a button pressed by it is also
    // released and clicks, rather than staying down.
    QKeyEvent press(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
    QKeyEvent lift(QEvent::KeyRelease, event->key(), event->modifiers(), event->text());
    resending_ = true;
    QCoreApplication::sendEvent(control, &press);
    if (control->isVisible()) QCoreApplication::sendEvent(control, &lift);
    resending_ = false;
    return true;
  }
  for (char32_t character : kept) {
    QKeyEvent replacement(QEvent::KeyPress, KeyOf(character), Qt::NoModifier,
                          ToQString(std::u32string(1, character)));
    resending_ = true;
    QCoreApplication::sendEvent(control, &replacement);
    resending_ = false;
  }
  return true;
}

bool FormWindow::FilterInputMethod(QWidget* control, QInputMethodEvent* event) {
  if (BoxIsOpen()) return true;
  if (event->commitString().isEmpty()) return false;
  const std::u32string typed = FromQString(event->commitString());
  std::u32string kept = RunCharTyped(control, typed);
  auto* editor = dynamic_cast<TextEditor*>(control);
  if (editor != nullptr && !editor->AcceptsInsertion(kept)) kept.clear();
  if (kept == typed) return false;
  QInputMethodEvent replacement(event->preeditString(), event->attributes());
  replacement.setCommitString(ToQString(kept), event->replacementStart(),
                              event->replacementLength());
  resending_ = true;
  QCoreApplication::sendEvent(control, &replacement);
  resending_ = false;
  return true;
}

void FormWindow::ApplyTitle(std::u32string_view caption) {
  setWindowTitle(TitleForToolkit(caption));
  if (caption.empty()) ClearTitleOnX11();
}

void FormWindow::ClearTitleOnX11() {
  // Under X11 the toolkit sends the program's name in place of an empty
  // title; the empty title is written to the window itself.
  if (QGuiApplication::platformName() != QLatin1String("xcb") ||
      !testAttribute(Qt::WA_WState_Created)) {
    return;
  }
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const auto intern = [connection](const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
  };
  const auto window = static_cast<xcb_window_t>(winId());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, intern("_NET_WM_NAME"),
                      intern("UTF8_STRING"), 8, 0, "");
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                      8, 0, "");
  xcb_flush(connection);
}

void FormWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (form_->Caption().empty()) ClearTitleOnX11();
}

void FormWindow::closeEvent(QCloseEvent* event) {
  form_->Discard();
  event->accept();
  // A box of this window closes with it, so that the handler waiting for it
  // returns and the program can end.
  for (QDialog* box : findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
    if (box->isVisible()) box->reject();
  }
}

void FormWindow::Reactivate() {
  if (isVisible()) activateWindow();
}

TickTimer::TickTimer(QObject* parent, int interval, bool enabled, std::function<void()> on_tick)
    : timer_(new QTimer(parent)), interval_(interval), enabled_(enabled) {
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_, &QTimer::timeout, timer_, std::move(on_tick));
}

void TickTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  Update(true);
}

void TickTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Update(false);
}

void TickTimer::SetWindowLive(bool live) {
  window_live_ = live;
  Update(false);
}

void TickTimer::Update(bool restart) {
  if (!enabled_ || !window_live_ || interval_ <= 0) {
    timer_->stop();
  } else if (restart || !timer_->isActive()) {
    timer_->start(interval_);
  }
}

}  // namespace internal
}  // namespace forms
