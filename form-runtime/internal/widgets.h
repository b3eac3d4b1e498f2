#pragma once
// The toolkit widgets behind the runtime's controls and windows.

#include <QClipboard>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "../forms.h"
#include "qt_text.h"

namespace forms::internal {

/// What both kinds of text box share: the text, the selection and the
/// MaxLength rule in the runtime's counts. While the box does not hold its
/// window's focus, the selection lives here and the widget shows none.
class TextEditor {
 public:
  TextEditor(bool multi_line, int max_length) : multi_line_(multi_line), max_length_(max_length) {}
  virtual ~TextEditor() = default;

  virtual QWidget* Widget() = 0;

  std::u32string Text() const { return FromEditorText(RawText()); }
  void SetText(std::u32string_view text);
  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int start);
  void SetSelLength(int length);

  /// Whether typing or pasting `inserted` over the current selection keeps
  /// within MaxLength.
  bool AcceptsInsertion(std::u32string_view inserted) const;
  /// Whether a paste or drop of `inserted` may go in: within MaxLength and
  /// leaving no more than kPasteLimit characters. Beeps when it leaves more.
  bool AcceptsPaste(std::u32string_view inserted) const;
  /// Whether a drop of `dropped` may go in, by the rules of a paste; a drop
  /// replaces no selection unless it moves text inside the box. Beeps when
  /// it is refused.
  bool AcceptsDrop(std::u32string_view dropped, bool moved_within) const;

  /// The box becomes, or stops being, its window's focused control.
  void Enter();
  void Leave();

 protected:
  // The toolkit's text and selection, in toolkit units.
  virtual QString RawText() const = 0;
  virtual void SetRawText(const QString& text) = 0;
  virtual void RawSelection(int& anchor, int& position) const = 0;
  virtual void SetRawSelection(int anchor, int position) = 0;

  bool holds_focus_ = false;

 private:
  void ShowStoredSelection();

  bool multi_line_;
  int max_length_;
  int stored_start_ = 0;  // While the box does not hold the focus.
  int stored_length_ = 0;
};

/// Whether a paste of `inserted` over `selected` of a box's `length`
/// characters leaves no more than kPasteLimit; beeps when it would leave more.
bool WithinPasteLimit(int length, int selected, std::u32string_view inserted, bool multi_line);

/// Takes over every way of pasting into a single-line toolkit box: the paste
/// keys, the middle button, the context menu's paste and dropping. Line
/// breaks are joined; `accepts` decides whether the text may go in.
class LinePasteGuard : public QObject {
 public:
  /// `accepts_drop`, if given, decides on drops in place of `accepts`.
  LinePasteGuard(QLineEdit* box, std::function<bool(std::u32string_view)> accepts,
                 std::function<bool(std::u32string_view, bool moved_within)> accepts_drop = {});

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paste(QClipboard::Mode mode);
  void ShowContextMenu(const QContextMenuEvent& event);
  void Drop(QDropEvent* event);

  QLineEdit* box_;
  std::function<bool(std::u32string_view)> accepts_;
  std::function<bool(std::u32string_view, bool moved_within)> accepts_drop_;
  bool resending_ = false;
};

/// A single-line text box.
class LineBox : public QLineEdit, public TextEditor {
 public:
  LineBox(QWidget* parent, int max_length);
  QWidget* Widget() override { return this; }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  QString RawText() const override { return text(); }
  void SetRawText(const QString& text) override { setText(text); }
  void RawSelection(int& anchor, int& position) const override;
  void SetRawSelection(int anchor, int position) override;
};

/// A multi-line text box: word wrap, no scroll bars, Enter types a line
/// break, Tab moves the focus.
class MemoBox : public QPlainTextEdit, public TextEditor {
 public:
  MemoBox(QWidget* parent, int max_length);
  QWidget* Widget() override { return this; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void dropEvent(QDropEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  QString RawText() const override { return document()->toRawText(); }
  void SetRawText(const QString& text) override { setPlainText(text); }
  void RawSelection(int& anchor, int& position) const override;
  void SetRawSelection(int anchor, int position) override;
};

/// A control's timer: Qt's precise timer, running only while Enabled and
/// once its window has been shown.
class TickTimer {
 public:
  TickTimer(QObject* parent, int interval, bool enabled, std::function<void()> on_tick);
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Called when the window is first shown, and with false when it goes.
  void SetWindowLive(bool live);

 private:
  void Update(bool restart);

  QTimer* timer_;
  int interval_;
  bool enabled_;
  bool window_live_ = false;
};

/// The window of a Form. It raises the form's events: it tells real focus
/// entries from re-activation, runs the typed-character path for every
/// control, and keeps input away while one of its boxes is open.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(Form* form);

  /// Watches a control's widget for focus and typed characters.
  void Watch(QWidget* control, const std::string& name);
  void ApplyTitle(std::u32string_view caption);
  /// Gives the window back its activation after a box closed.
  void Reactivate();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool FilterKey(QWidget* control, QKeyEvent* event);
  bool FilterInputMethod(QWidget* control, QInputMethodEvent* event);
  void OnFocusIn(QWidget* control);
  /// Runs the CharTyped handlers on each character; returns the characters
  /// that go on.
  std::u32string RunCharTyped(QWidget* control, std::u32string_view typed);
  void ClearTitleOnX11();

  Form* form_;
  std::map<QObject*, std::string> names_;
  QPointer<QWidget> focused_control_;
  bool resending_ = false;
};

/// The picture as the toolkit's image and icon.
QImage ImageOf(const Picture& picture);
QIcon IconOf(const Picture& picture);

}  // namespace forms::internal

namespace forms {

struct Form::Control {
  Kind kind;
  QWidget* widget = nullptr;
  std::optional<int> tab_index;
  std::unique_ptr<TextBox> text_box;
  std::unique_ptr<CaptionedControl> captioned;
  std::unique_ptr<internal::TickTimer> tick_timer;
  std::unique_ptr<Timer> timer;
};

}  // namespace forms
