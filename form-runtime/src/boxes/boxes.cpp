#include "forms/boxes.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "boxes/box_service.h"
#include "platform/x11.h"

namespace forms {
namespace {

// Counts a box as open for its owner while it lives, and hands the box the
// window it belongs to: the window whose handler opened it, else the active
// one.
class OpenBox {
 public:
  OpenBox() : owner_(internal::CurrentBoxOwner()) {
    parent_ = owner_ != nullptr ? owner_->BoxParent() : QApplication::activeWindow();
    if (owner_ == nullptr) return;
    // Input typed before the box opened belongs to the window: it reaches the
    // window now and waits for its turn. The toolkit would drop it once the
    // box blocks the window.
    internal::AwaitX11EventsBeforeNow(parent_);
    QCoreApplication::processEvents();
    // Events posted before the handler began wait for the loop outside it,
    // which a nested pass does not take.
    QCoreApplication::sendPostedEvents();
    if (parent_ == nullptr) {
      owner_ = nullptr;  // The window went while its input came in.
      return;
    }
    owner_->BoxOpened();
    typed_ahead_.emplace(
        parent_, [owner = owner_](quint32 scan_code) { return owner->KeyPressWaits(scan_code); });
  }
  ~OpenBox() {
    if (owner_ != nullptr && parent_ != nullptr) owner_->BoxClosed();
    typed_ahead_.reset();
  }
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;

  QWidget* Parent() const { return parent_; }

 private:
  internal::BoxOwner* owner_;
  QPointer<QWidget> parent_;  // Null once the window is gone.
  // Keys typed before the box took the focus, which the window gets after it.
  std::optional<internal::KeysTypedAheadOfBox> typed_ahead_;
};

}  // namespace

int MsgBox(std::u32string_view text, int style, std::optional<std::u32string_view> title) {
  const std::u32string shown_title(title.value_or(internal::ApplicationTitle()));
  OpenBox open;
  internal::CurrentBoxService().ShowMessage({text, style, shown_title}, open.Parent());
  return 1;
}

std::u32string InputBox(std::u32string_view prompt) {
  const std::u32string title = internal::ApplicationTitle();
  OpenBox open;
  return internal::CurrentBoxService().AskInput(prompt, title, open.Parent());
}

void Beep() { internal::CurrentBoxService().Beep(); }

}  // namespace forms
