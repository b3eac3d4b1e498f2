#pragma once
// Every way of pasting into a single-line toolkit box: the paste keys, the
// middle button, the context menu's paste and dropping. Pasted or dropped
// lines are joined with a blank, a typed line break types nothing, and the
// insertion check decides whether the text goes in. A single-line text box takes these in its own
// event handling, after every event filter, so that the key path has seen a paste key first; the
// input box's field, which has no key path, takes them through a filter.

#include <QClipboard>
#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "controls/refused_insertion.h"

class QContextMenuEvent;
class QDropEvent;
class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QLineEdit;

namespace forms::internal {

class LinePaste {
 public:
  /// `fill` tells the check the box's counts at the moment of a paste.
  LinePaste(QLineEdit* box, std::function<TextBoxFill()> fill);

  /// Takes the event if it pastes or drags; `deliver` hands the toolkit a
  /// drag moving over the box, and a drop that may go in, its lines joined.
  /// False for every other event.
  bool Take(QEvent* event, const std::function<void(QDropEvent*)>& deliver);

 private:
  bool TakeTypedBreak(QKeyEvent* event);
  bool TakeCommittedBreaks(QInputMethodEvent* event);
  void Paste(QClipboard::Mode mode);
  void ShowContextMenu(const QContextMenuEvent& event);
  void Drop(QDropEvent* event, const std::function<void(QDropEvent*)>& deliver);
  TextBoxFill DropFill(const QDropEvent& event) const;

  QLineEdit* box_;
  std::function<TextBoxFill()> fill_;
  const QMimeData* dragged_data_ = nullptr;  // The data of a drag over the box,
  std::optional<std::u32string> dragged_;    // and its text, joined.
};

/// A LinePaste as an event filter on a toolkit box the runtime did not make.
/// It also holds typed keys and input-method commits to the insertion
/// check, which the key path does for a text box.
class LinePasteFilter : public QObject {
 public:
  LinePasteFilter(QLineEdit* box, std::function<TextBoxFill()> fill);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<TextBoxFill()> fill_;
  LinePaste paste_;
};

}  // namespace forms::internal
