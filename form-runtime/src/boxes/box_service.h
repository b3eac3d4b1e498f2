#pragma once
// How the runtime opens its modal boxes and sounds the beep: through one
// small interface, whose toolkit implementation the application installs
// and which a test may replace for a scope. Also which window a box belongs
// to.

#include <QtGlobal>  // quint32
#include <string>
#include <string_view>

class QWidget;

namespace forms::internal {

/// A message box as MsgBox was asked for it, the title already chosen.
struct MessageRequest {
  std::u32string_view text;
  int style = 0;
  std::u32string_view title;
};

/// Shows boxes and sounds the beep. `parent` is the window the box belongs
/// to, or null.
class BoxService {
 public:
  virtual ~BoxService() = default;
  /// Returns once the box is closed.
  virtual void ShowMessage(const MessageRequest& request, QWidget* parent) = 0;
  /// The typed text on OK, the empty text on Cancel.
  virtual std::u32string AskInput(std::u32string_view prompt, std::u32string_view title,
                                  QWidget* parent) = 0;
  virtual void Beep() = 0;
};

/// Installs the toolkit's boxes, which show when no scope replaces them;
/// null removes them.
void SetToolkitBoxService(BoxService* service);

/// The service boxes go through now: the innermost one installed, or the
/// toolkit's.
BoxService& CurrentBoxService();

/// While alive, boxes and the beep go through `service`.
class BoxServiceScope {
 public:
  explicit BoxServiceScope(BoxService& service);
  ~BoxServiceScope();
  BoxServiceScope(const BoxServiceScope&) = delete;
  BoxServiceScope& operator=(const BoxServiceScope&) = delete;

  /// The service that was current before this scope.
  BoxService& Previous() const;

 private:
  BoxService* previous_;
};

/// A window that boxes can belong to. It takes no input while one of its
/// boxes is open and is activated again when the box closes.
class BoxOwner {
 public:
  virtual QWidget* BoxParent() = 0;
  virtual void BoxOpened() = 0;
  virtual void BoxClosed() = 0;
  /// Whether the press of the key with this scan code waits for its turn.
  virtual bool KeyPressWaits(quint32 scan_code) = 0;

 protected:
  ~BoxOwner() = default;
};

/// While alive, boxes opened meanwhile (by a handler of the window) belong to
/// `owner`.
class BoxOwnerScope {
 public:
  explicit BoxOwnerScope(BoxOwner* owner);
  ~BoxOwnerScope();
  BoxOwnerScope(const BoxOwnerScope&) = delete;
  BoxOwnerScope& operator=(const BoxOwnerScope&) = delete;

 private:
  BoxOwner* previous_;
};

/// The window whose handler runs now, or null.
BoxOwner* CurrentBoxOwner();

/// The title of boxes that name none of their own.
std::u32string& ApplicationTitle();

}  // namespace forms::internal
