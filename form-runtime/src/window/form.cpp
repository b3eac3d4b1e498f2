/*
 * Ties a form's handlers to its window and runs them. Bind checks each handler against the control
 * and event it names and stores it under that pair; Raise and RaiseCharTyped look it up there and
 * run it. Both do nothing once loaded_ is false, which Discard sets, so an unloaded form raises no
 * more events. Show raises Load before the window first opens.
 */
#include "forms/form.h"

#include <stdexcept>
#include <type_traits>

#include "boxes/box_service.h"
#include "window/form_window.h"
#include "window/turns.h"

namespace forms {
namespace {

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

// The handler as the form keeps it: a member function of the window runs on
// this form.
std::variant<Handler, CharHandler> HandlerOn(Form& form, Binding::Callable handler) {
  return std::visit(
      [&form](auto&& call) -> std::variant<Handler, CharHandler> {
        using Call = std::decay_t<decltype(call)>;
        if constexpr (std::is_same_v<Call, Binding::MemberHandler>) {
          // Holds the form by reference, so the handler is valid only while this form stays alive
          // at the same address; handlers_ belongs to that form.
          return Handler([&form, call] { call(form); });
        } else if constexpr (std::is_same_v<Call, Binding::MemberCharHandler>) {
          return CharHandler([&form, call](std::int16_t& code) { call(form, code); });
        } else {
          return std::move(call);
        }
      },
      std::move(handler));
}

}  // namespace

Form::Form(const FormTable& table)
    : name_(table.name),
      key_preview_(table.key_preview),
      window_(std::make_unique<internal::FormWindow>(*this, table)) {
  SetCaption(table.caption);
}

Form::~Form() = default;

void Form::SetCaption(std::u32string_view caption) {
  caption_ = caption;
  window_->ApplyTitle(caption_);
}

void Form::Show() {
  if (!load_ran_) {
    // Set before the handler runs, so that a Show called from inside Load does not raise Load
    // again.
    load_ran_ = true;
    Raise(name_, Event::Load);
  }
  // The Load handler may have unloaded the form, and then the window must not open.
  if (!loaded_) return;
  window_->Open();
}

void Form::Unload() {
  if (!loaded_) return;
  window_->close();
  Discard();
}

void Form::Discard() {
  loaded_ = false;
  window_->StopTimers();
}

// Every mismatch throws std::logic_error at binding time, not when the event comes. Bindings
// handled before the bad one stay in place, and a later binding for the same control and event
// replaces the earlier one.
void Form::Bind(std::vector<Binding> bindings) {
  for (Binding& binding : bindings) {
    std::variant<Handler, CharHandler> handler = HandlerOn(*this, std::move(binding.handler));
    const bool char_handler = std::holds_alternative<CharHandler>(handler);
    // Raise and RaiseCharTyped pick the variant's type by the event alone, so their std::get
    // relies on this check.
    if (char_handler != (binding.event == Event::CharTyped)) {
      throw std::logic_error("CharTyped takes a CharHandler, other events a Handler: " +
                             binding.control);
    }
    // The form's own name is tested first and takes only Load and CharTyped; any other name must
    // be a control of the window.
    if (binding.control == name_) {
      if (binding.event != Event::Load && binding.event != Event::CharTyped) {
        throw std::logic_error("the window " + name_ + " has no such event");
      }
    } else {
      const std::optional<Kind> kind = window_->KindOf(binding.control);
      if (!kind) throw std::logic_error("no control " + binding.control + " in window " + name_);
      if (!EventFits(*kind, binding.event)) {
        throw std::logic_error("control " + binding.control + " has no such event");
      }
    }
    handlers_[{binding.control, binding.event}] = std::move(handler);
  }
}

TextBox& Form::TextBoxNamed(std::string_view name) {
  return *window_->Find(name, Kind::TextBox).text_box;
}
Label& Form::LabelNamed(std::string_view name) {
  return *window_->Find(name, Kind::Label).captioned;
}
CommandButton& Form::CommandButtonNamed(std::string_view name) {
  return *window_->Find(name, Kind::CommandButton).captioned;
}
Frame& Form::FrameNamed(std::string_view name) {
  return *window_->Find(name, Kind::Frame).captioned;
}
Timer& Form::TimerNamed(std::string_view name) { return *window_->Find(name, Kind::Timer).timer; }

bool Form::HasHandler(const std::string& control, Event event) const {
  return handlers_.count({control, event}) != 0;
}

void Form::Raise(const std::string& control, Event event) {
  if (!loaded_) return;
  const auto it = handlers_.find({control, event});
  if (it == handlers_.end()) return;
  // Both objects last until the handler returns or throws: one makes Turns busy, so that other
  // events wait, and the other names this window as the owner of boxes.
  internal::Turns::Running running;
  internal::BoxOwnerScope owner(window_.get());
  std::get<Handler>(it->second)();
}

// The handler changes the code in place. The result tells only that a handler ran, not that it
// changed anything.
bool Form::RaiseCharTyped(const std::string& control, std::int16_t& code) {
  if (!loaded_) return false;
  const auto it = handlers_.find({control, Event::CharTyped});
  if (it == handlers_.end()) return false;
  internal::Turns::Running running;
  internal::BoxOwnerScope owner(window_.get());
  std::get<CharHandler>(it->second)(code);
  return true;
}

}  // namespace forms
