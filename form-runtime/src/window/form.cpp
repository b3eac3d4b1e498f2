#include "forms/form.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "boxes/box_service.h"
#include "window/form_window.h"
#include "window/turns.h"

namespace forms {
namespace {

// Which events the window itself and each kind of control raise.
struct EventsOf {
  std::optional<Kind> kind;  // None: the window.
  std::vector<Event> events;
};
const EventsOf kEventsOf[] = {
    {std::nullopt, {Event::Load, Event::CharTyped}},
    {Kind::TextBox, {Event::GotFocus, Event::CharTyped}},
    {Kind::CommandButton, {Event::Click, Event::GotFocus, Event::CharTyped}},
    {Kind::Timer, {Event::Timer}},
    {Kind::Label, {}},
    {Kind::Frame, {}},
};

bool Raises(std::optional<Kind> kind, Event event) {
  for (const EventsOf& row : kEventsOf) {
    if (row.kind == kind) {
      return std::find(row.events.begin(), row.events.end(), event) != row.events.end();
    }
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
    load_ran_ = true;
    window_->Raise(name_, Event::Load);
  }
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

void Form::Bind(std::vector<Binding> bindings) {
  for (Binding& binding : bindings) {
    std::variant<Handler, CharHandler> handler = HandlerOn(*this, std::move(binding.handler));
    const bool char_handler = std::holds_alternative<CharHandler>(handler);
    if (char_handler != (binding.event == Event::CharTyped)) {
      throw std::logic_error("CharTyped takes a CharHandler, other events a Handler: " +
                             binding.control);
    }
    if (binding.control == name_) {
      if (!Raises(std::nullopt, binding.event)) {
        throw std::logic_error("the window " + name_ + " has no such event");
      }
    } else {
      const std::optional<Kind> kind = window_->KindOf(binding.control);
      if (!kind) throw std::logic_error("no control " + binding.control + " in window " + name_);
      if (!Raises(kind, binding.event)) {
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

void Form::Raise(const std::string& control, Event event, std::int16_t* code) {
  if (event == Event::CharTyped && key_preview_ && control != name_) {
    RunHandler(name_, event, code);
    if (*code == 0) return;
  }
  RunHandler(control, event, code);
}

void Form::RunHandler(const std::string& control, Event event, std::int16_t* code) {
  if (!loaded_) return;
  const auto it = handlers_.find({control, event});
  if (it == handlers_.end()) return;
  internal::Turns::Running running;
  internal::BoxOwnerScope owner(window_.get());
  if (event == Event::CharTyped) {
    std::get<CharHandler>(it->second)(*code);
  } else {
    std::get<Handler>(it->second)();
  }
}

}  // namespace forms
