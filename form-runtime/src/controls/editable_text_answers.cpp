#include "controls/editable_text_answers.h"

#include <QAccessible>
#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QMetaType>
#include <QTimer>
#include <initializer_list>
#include <memory>  // std::unique_ptr
#include <string>

#include "controls/offered_text.h"
#include "text/qt_text.h"

namespace forms::internal {
namespace {

// The toolkit's bridge talks to the accessibility bus over a connection of
// this name and serves every accessible object below this path, each named
// by its interface's id.
const QString kBridgeConnection = QStringLiteral("a11y");
const QString kBridgePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");

bool ArgumentsAre(const QVariantList& arguments, std::initializer_list<QMetaType::Type> types) {
  if (arguments.size() != static_cast<qsizetype>(types.size())) return false;
  qsizetype index = 0;
  for (const QMetaType::Type type : types) {
    if (arguments[index++].typeId() != type) return false;
  }
  return true;
}

// At most the first `count` characters, each counted whole as a client
// counts it, however many UTF-16 units it takes; all of them for a negative
// count.
QString LeadingCharacters(const QString& text, int count) {
  if (count < 0) return text;
  const std::u32string characters = FromQString(text);
  if (characters.size() <= static_cast<std::size_t>(count)) return text;
  return ToQString(std::u32string_view(characters).substr(0, count));
}

QAccessibleInterface* InterfaceAt(const QString& path) {
  const QString prefix = kBridgePath + u'/';
  if (!path.startsWith(prefix)) return nullptr;
  bool is_id = false;
  const QAccessible::Id id = QStringView(path).mid(prefix.size()).toUInt(&is_id);
  return is_id ? QAccessible::accessibleInterface(id) : nullptr;
}

// Stands at the bridge's path in place of the bridge's own object, answers
// the EditableText calls of the runtime's boxes and hands every other
// message and introspection to that object, which is its parent.
class EditableTextAnswerer : public QDBusVirtualObject {
 public:
  explicit EditableTextAnswerer(QDBusVirtualObject* bridge)
      : QDBusVirtualObject(bridge), bridge_(bridge) {}

  QString introspect(const QString& path) const override { return bridge_->introspect(path); }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.type() == QDBusMessage::MethodCallMessage && message.interface() == kEditableText) {
      if (const std::optional<bool> answer = AnswerEditableText(
              InterfaceAt(message.path()), message.member(), message.arguments())) {
        connection.send(message.createReply(*answer));
        return true;
      }
    }
    return bridge_->handleMessage(message, connection);
  }

 private:
  QDBusVirtualObject* const bridge_;
};

void StandInFrontOfBridge() {
  QDBusConnection connection(kBridgeConnection);
  if (!connection.isConnected()) return;
  auto* bridge = qobject_cast<QDBusVirtualObject*>(connection.objectRegisteredAt(kBridgePath));
  if (bridge == nullptr || dynamic_cast<EditableTextAnswerer*>(bridge) != nullptr) return;
  auto answerer = std::make_unique<EditableTextAnswerer>(bridge);
  connection.unregisterObject(kBridgePath);
  if (connection.registerVirtualObject(kBridgePath, answerer.get(), QDBusConnection::SubPath)) {
    answerer.release();  // Owned by the bridge's object from now on.
  } else {
    connection.registerVirtualObject(kBridgePath, bridge, QDBusConnection::SubPath);
  }
}

class BridgeWatch : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    // The bridge registers its object right after it has told of the change.
    if (active) QTimer::singleShot(0, qApp, &StandInFrontOfBridge);
  }
};

}  // namespace

std::optional<bool> AnswerEditableText(QAccessibleInterface* target, const QString& method,
                                       const QVariantList& arguments) {
  auto* edits = dynamic_cast<RefusableEdits*>(target);
  QAccessibleTextInterface* text = target == nullptr ? nullptr : target->textInterface();
  if (edits == nullptr || text == nullptr) return std::nullopt;
  const auto number = [&arguments](int index) { return arguments[index].toInt(); };
  const auto string = [&arguments](int index) { return arguments[index].toString(); };
  if (method == u"InsertText") {
    if (!ArgumentsAre(arguments, {QMetaType::Int, QMetaType::QString, QMetaType::Int})) {
      return false;
    }
    return edits->EditFromOutside(number(0), number(0), LeadingCharacters(string(1), number(2)));
  }
  if (method == u"SetTextContents") {
    if (!ArgumentsAre(arguments, {QMetaType::QString})) return false;
    return edits->EditFromOutside(0, text->characterCount(), string(0));
  }
  if (method == u"PasteText") {
    if (!ArgumentsAre(arguments, {QMetaType::Int})) return false;
    const std::optional<std::u32string> pasted = PastedText(QClipboard::Clipboard);
    if (!pasted || pasted->empty()) return false;
    return edits->EditFromOutside(number(0), number(0), ToQString(*pasted));
  }
  const bool ranged = method == u"DeleteText" || method == u"CutText" || method == u"CopyText";
  if (!ranged) return std::nullopt;
  if (!ArgumentsAre(arguments, {QMetaType::Int, QMetaType::Int})) return false;
  const QString range = text->text(number(0), number(1));
  if (method == u"CopyText") {
    if (!range.isEmpty()) QGuiApplication::clipboard()->setText(range);
    return true;
  }
  // A cut that is refused leaves the clipboard as it was.
  if (!edits->EditFromOutside(number(0), number(1), QString())) return false;
  if (method == u"CutText" && !range.isEmpty()) QGuiApplication::clipboard()->setText(range);
  return true;
}

void AnswerEditableTextCalls() {
  [[maybe_unused]] static const bool installed = [] {
    static BridgeWatch watch;
    QAccessible::installActivationObserver(&watch);
    if (QAccessible::isActive()) QTimer::singleShot(0, qApp, &StandInFrontOfBridge);
    return true;
  }();
}

}  // namespace forms::internal
