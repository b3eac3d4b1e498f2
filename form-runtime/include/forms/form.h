#pragma once
// A window built from its control table, with its events bound to handlers.

#include <concepts>    // std::derived_from
#include <cstdint>     // std::int16_t
#include <functional>  // std::function
#include <map>
#include <memory>  // std::unique_ptr
#include <optional>
#include <string>
#include <string_view>
#include <utility>  // std::pair
#include <variant>
#include <vector>

#include "forms/controls.h"
#include "forms/kinds.h"
#include "forms/picture.h"

namespace forms {

class Form;

namespace internal {
class FormWindow;
/// The toolkit side of a form; opaque outside the runtime.
FormWindow& WindowOf(Form& form);
}  // namespace internal

struct FontSetting {
  std::string name;
  double points = 0;
  bool bold = false;
};

/// One row of a control table. Places and sizes are in twips from the
/// top-left corner of the window's client area.
struct ControlRow {
  Kind kind;
  std::string name;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::optional<int> tab_index;  // Text boxes and buttons take the focus by it.
  std::u32string text;           // Text of a text box, caption of the others.
  bool multi_line = false;
  int max_length = 0;  // 0: no limit of its own.
  std::optional<FontSetting> font;
  bool default_button = false;
  int interval = 0;  // Milliseconds, for timers.
  bool enabled = true;
};

/// What a screen reader calls a control, where its caption would not do. A
/// control without one is called by its caption, a text box by the caption
/// of the frame whose box holds it.
struct AccessibleName {
  std::string control;
  std::u32string name;
};

/// The place of a window when it opens.
enum class StartUpPosition {
  Manual = 0,          // The client area opens at the stored left and top.
  WindowsDefault = 3,  // The system places the window.
};

/// A window's control table. The client area is given in twips; under
/// StartUpPosition::WindowsDefault only its width and height count.
struct FormTable {
  std::string name;
  std::u32string caption;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  StartUpPosition start_up_position = StartUpPosition::Manual;
  bool key_preview = false;
  const Picture* icon = nullptr;
  std::vector<ControlRow> controls;
  /// Not part of the stored table: names for screen readers.
  std::vector<AccessibleName> accessible_names;
};

using Handler = std::function<void()>;
using CharHandler = std::function<void(std::int16_t& code)>;

/// Binds one event of one control (or of the window, by its own name) to a
/// handler: a member function of the window, named as &Window::Member, or
/// any other callable. CharTyped takes a handler of the typed code, every
/// other event one without arguments.
struct Binding {
  /// A member function of the window, called on the form it is bound in.
  using MemberHandler = std::function<void(Form& form)>;
  using MemberCharHandler = std::function<void(Form& form, std::int16_t& code)>;
  using Callable = std::variant<Handler, CharHandler, MemberHandler, MemberCharHandler>;

  Binding(std::string control, Event event, Handler handler)
      : control(std::move(control)), event(event), handler(std::move(handler)) {}
  Binding(std::string control, Event event, CharHandler handler)
      : control(std::move(control)), event(event), handler(std::move(handler)) {}
  template <std::derived_from<Form> Window>
  Binding(std::string control, Event event, void (Window::*member)())
      : control(std::move(control)),
        event(event),
        handler(MemberHandler([member](Form& form) { (static_cast<Window&>(form).*member)(); })) {}
  template <std::derived_from<Form> Window>
  Binding(std::string control, Event event, void (Window::*member)(std::int16_t& code))
      : control(std::move(control)),
        event(event),
        handler(MemberCharHandler([member](Form& form, std::int16_t& code) {
          (static_cast<Window&>(form).*member)(code);
        })) {}

  std::string control;
  Event event;
  Callable handler;
};

/// A window built from its control table. A program derives its window from
/// Form, binds its handlers in its constructor and reaches its controls by
/// name.
///
/// **Example**:
///   class Hello : public forms::Form {
///    public:
///     Hello() : Form(kTable) {
///       Bind({{"Command1", forms::Event::Click, &Hello::Command1Click}});
///     }
///    private:
///     void Command1Click() { Unload(); }
///   };
class Form {
 public:
  explicit Form(const FormTable& table);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  std::u32string Caption() const { return caption_; }
  void SetCaption(std::u32string_view caption);

  /// Runs Load once, then shows the window at its place and gives the focus
  /// to the focusable control with the lowest TabIndex.
  void Show();
  /// Closes and discards the window; the program ends with its last window.
  void Unload();
  bool IsLoaded() const { return loaded_; }

  const std::string& Name() const { return name_; }

 protected:
  /// Fails loudly on a name the table lacks or an event the control lacks.
  void Bind(std::vector<Binding> bindings);

  /// Each fails loudly on a name the table lacks or a control of another kind.
  TextBox& TextBoxNamed(std::string_view name);
  Label& LabelNamed(std::string_view name);
  CommandButton& CommandButtonNamed(std::string_view name);
  Frame& FrameNamed(std::string_view name);
  Timer& TimerNamed(std::string_view name);

 private:
  // The window raises the form's events and discards it when it closes.
  friend class internal::FormWindow;
  friend internal::FormWindow& internal::WindowOf(Form& form);

  void Discard();
  /// Runs the handler bound to the event, if any, while the form is loaded.
  void Raise(const std::string& control, Event event);
  /// Runs the CharTyped handler of the control (or of the window, by its
  /// name), if any; false when none is bound or the form is gone.
  bool RaiseCharTyped(const std::string& control, std::int16_t& code);
  bool HasHandler(const std::string& control, Event event) const;
  bool KeyPreview() const { return key_preview_; }

  std::string name_;
  std::u32string caption_;
  bool key_preview_;
  bool load_ran_ = false;
  bool loaded_ = true;
  std::unique_ptr<internal::FormWindow> window_;
  std::map<std::pair<std::string, Event>, std::variant<Handler, CharHandler>> handlers_;
};

}  // namespace forms
