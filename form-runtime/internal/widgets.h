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
#include "runtime_counts.h"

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

  /// The box's length in the runtime's counts.
  int Length() const { return counts_.Length(Units()); }

  /// Whether typing, pasting or dropping `inserted` over the current
  /// selection keeps within MaxLength and within the most the user may leave
  /// in the box (kPasteLimit, kSingleLinePasteLimit). Beeps when it would
  /// leave more than that most.
  bool AcceptsInsertion(std::u32string_view inserted) const;

  /// The box becomes, or stops being, its window's focused control.
  void Enter();
  void Leave();

 protected:
  // The toolkit's text and selection, in toolkit units.
  virtual int Units() const = 0;
  virtual QString RawText() const = 0;
  virtual void SetRawText(const QString& text) = 0;
  virtual void RawSelection(int& anchor, int& position) const = 0;
  virtual void SetRawSelection(int anchor, int position) = 0;

  bool holds_focus_ = false;
  RuntimeCounts counts_;  // Kept up to date by the box on every change.

 private:
  void ShowStoredSelection();
  int EditorPosition(int position) const { return counts_.Unit(position, Units()); }
  int RuntimePosition(int editor_position) const { return counts_.Characters(0, editor_position); }

  bool multi_line_;
  int max_length_;
  int stored_start_ = 0;  // While the box does not hold the focus.
  int stored_length_ = 0;
};

/// Whether an insertion of `inserted` over `selected` of a box's `length`
/// characters leaves no more than the user may leave in that kind of box
/// (kPasteLimit, kSingleLinePasteLimit); beeps when it would leave more.
bool WithinUserLimit(int length, int selected, std::u32string_view inserted, bool multi_line);

/// Refuses, with a beep, typed characters and input-method commits that
/// would leave more than kSingleLinePasteLimit characters in a single-line
/// toolkit box that no text box stands behind: the input box's field.
class LineTypingGuard : public QObject {
 public:
  explicit LineTypingGuard(QLineEdit* box);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Accepts(std::u32string_view inserted) const;

  QLineEdit* box_;
  bool resending_ = false;
};

/// Takes over every way of pasting into a single-line toolkit box: the paste
/// keys, the middle button, the context menu's paste and dropping. Line
/// breaks are joined; `accepts` decides whether the text may go in.
class LinePasteGuard : public QObject {
 public:
  LinePasteGuard(QLineEdit* box, std::function<bool(std::u32string_view)> accepts);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paste(QClipboard::Mode mode);
  void ShowContextMenu(const QContextMenuEvent& event);
  void Drop(QDropEvent* event);

  QLineEdit* box_;
  std::function<bool(std::u32string_view)> accepts_;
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

  int Units() const override { return static_cast<int>(text().size()); }
  QString RawText() const override { return text(); }
  void SetRawText(const QString& text) override { setText(text); }
  void RawSelection(int& anchor, int& position) const override;
  void SetRawSelection(int anchor, int position) override;

 private:
  void CountChange(const QString& text);

  QString counted_;  // The text as last counted.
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
  void insertFromMimeData(const QMimeData* source) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  int Units() const override { return document()->characterCount() - 1; }
  QString RawText() const override { return document()->toRawText(); }
  void SetRawText(const QString& text) override { setPlainText(text); }
  void RawSelection(int& anchor, int& position) const override;
  void SetRawSelection(int anchor, int position) override;

 private:
  void CountChange(int from, int removed, int added);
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
