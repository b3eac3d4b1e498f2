#pragma once
// The form runtime: windows built from a control table, events bound to
// handlers, message and input boxes, beep and unload. Program code talks to
// this header alone; no toolkit type appears in it.
//
// Every text is a std::u32string, one element a character. Inside a text box
// a line break is CR LF and counts as two characters; in a message box text a
// line break is a single CR.

#include <cstdint>     // std::int16_t
#include <functional>  // std::function
#include <map>
#include <memory>  // std::unique_ptr
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "picture.h"

class QWidget;

namespace forms {

namespace internal {
class FormWindow;
class TextEditor;
class TickTimer;
struct Access;
}  // namespace internal

enum class Kind { TextBox, Label, CommandButton, Frame, Timer };

enum class Event { Load, Click, GotFocus, CharTyped, Timer };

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
  /// What a screen reader calls the control. Empty: its caption, or for a
  /// text box the caption of the frame whose box holds it.
  std::u32string accessible_name;
};

/// The place of a window when it opens.
enum class StartUpPosition {
  Manual = 0,           // The client area opens at the stored left and top.
  WindowsDefault = 3,   // The system places the window.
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
};

using Handler = std::function<void()>;
using CharHandler = std::function<void(std::int16_t& code)>;

/// Binds one event of one control (or of the window, by its own name) to a
/// handler. CharTyped takes a CharHandler, every other event a Handler.
struct Binding {
  std::string control;
  Event event;
  std::variant<Handler, CharHandler> handler;
};

class Form;

/// A text box, single- or multi-line. Positions and lengths count characters,
/// a line break as two.
class TextBox {
 public:
  std::u32string Text() const;
  void SetText(std::u32string_view text);
  int SelStart() const;
  /// Leaves an empty selection at `start`.
  void SetSelStart(int start);
  int SelLength() const;
  /// Extends the selection from its start over `length` characters.
  void SetSelLength(int length);
  void SetFocus();

 private:
  friend class Form;
  explicit TextBox(internal::TextEditor* editor) : editor_(editor) {}
  internal::TextEditor* editor_;
};

/// A label, a push button or a frame: a control with a caption.
class CaptionedControl {
 public:
  std::u32string Caption() const { return caption_; }
  void SetCaption(std::u32string_view caption);

 private:
  friend class Form;
  CaptionedControl(Kind kind, QWidget* widget) : kind_(kind), widget_(widget) {}
  /// A frame's caption is also the accessible name of the text boxes inside
  /// it, now and after every change.
  void NameByCaption(QWidget* text_box);
  Kind kind_;
  QWidget* widget_;
  std::u32string caption_;
  std::vector<QWidget*> named_by_caption_;
};

using Label = CaptionedControl;
using CommandButton = CaptionedControl;
using Frame = CaptionedControl;

/// A timer that raises its Timer event every Interval milliseconds while
/// Enabled. It starts when its window is first shown.
class Timer {
 public:
  int Interval() const;
  /// Restarts the count when the timer runs.
  void SetInterval(int milliseconds);
  bool Enabled() const;
  /// Switching on a running timer leaves its count alone.
  void SetEnabled(bool enabled);

 private:
  friend class Form;
  explicit Timer(internal::TickTimer* timer) : timer_(timer) {}
  internal::TickTimer* timer_;
};

/// A window built from its control table. A program derives its window from
/// Form, binds its handlers in its constructor and reaches its controls by
/// name.
///
/// **Example**:
///   class Hello : public forms::Form {
///    public:
///     Hello() : Form(kTable) {
///       Bind({{"Command1", forms::Event::Click, [this] { Command1Click(); }}});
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

  TextBox& TextBoxNamed(std::string_view name);
  CaptionedControl& LabelNamed(std::string_view name) { return Captioned(name, Kind::Label); }
  CaptionedControl& CommandButtonNamed(std::string_view name) {
    return Captioned(name, Kind::CommandButton);
  }
  CaptionedControl& FrameNamed(std::string_view name) { return Captioned(name, Kind::Frame); }
  Timer& TimerNamed(std::string_view name);

 private:
  friend class internal::FormWindow;
  friend struct internal::Access;

  struct Control;
  Control& Find(std::string_view name, Kind kind);
  CaptionedControl& Captioned(std::string_view name, Kind kind);
  void BuildControl(const ControlRow& row);
  void SetTabOrder();
  void Discard();

  // Event delivery from the window.
  void Raise(const std::string& control, Event event);
  void RaiseCharTyped(const std::string& control, std::int16_t& code);
  bool HasHandler(const std::string& control, Event event) const;

  std::string name_;
  std::u32string caption_;
  bool key_preview_;
  bool load_ran_ = false;
  bool loaded_ = true;
  internal::FormWindow* window_;  // Owned through window_owner_.
  std::unique_ptr<QWidget> window_owner_;
  QWidget* first_focus_ = nullptr;
  std::map<std::string, std::unique_ptr<Control>, std::less<>> controls_;
  std::map<std::pair<std::string, Event>, std::variant<Handler, CharHandler>> handlers_;
};

/// Shows a modal message box: style 0 gives an OK button alone, style 16 OK
/// with the stop icon; a CR starts a new line; no title gives the
/// application title. Returns 1 (OK) once the box is closed.
int MsgBox(std::u32string_view text, int style = 0,
           std::optional<std::u32string_view> title = std::nullopt);

/// Shows a modal input box with the prompt and an empty field, titled with the
/// application title. OK gives the typed text, Cancel the empty text.
std::u32string InputBox(std::u32string_view prompt);

/// Sounds the system's beep.
void Beep();

/// The most characters the user may leave in a multi-line text box by
/// typing, pasting, dropping or an input-method commit. The toolkit's boxes
/// slow down with their length, so an insertion that would leave more is
/// refused whole with a beep; the box and the clipboard stay as they were.
/// Text set by code is not limited and is shown whole.
inline constexpr std::size_t kPasteLimit = std::size_t{1} << 20;

/// The same most for a single-line text box and for the input box's field,
/// which lay out and draw their whole line on every repaint.
inline constexpr std::size_t kSingleLinePasteLimit = 32767;

/// Writes the picture as a PNG file; false when the file cannot be written.
bool SavePng(const Picture& picture, const std::string& path);

/// The program's toolkit, its German texts and its application title.
class Application {
 public:
  Application(int& argc, char** argv, std::u32string_view title);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// Shows the form and runs until the program's last window is gone; gives
  /// 128 plus the signal's number when SIGTERM or SIGINT ended it.
  int Run(Form& form);

  static std::u32string Title();

 private:
  /// SIGTERM and SIGINT close the windows and end the program.
  void EndOnSignals();

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace forms
