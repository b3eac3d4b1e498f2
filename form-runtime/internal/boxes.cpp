#include "boxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

#include <limits>

#include "../forms.h"
#include "../box_script.h"
#include "../text.h"
#include "qt_text.h"
#include "widgets.h"

namespace forms {
namespace internal {
namespace {

QWidget* current_owner = nullptr;
int open_boxes = 0;
int beeps = 0;
testing::ScriptedBoxes* scripted_boxes = nullptr;

// Counts a box as open for its lifetime, gives the owner back its activation
// afterwards (a toolkit without a window manager leaves no window active),
// and keeps the owner's input away meanwhile.
class OpenBox {
 public:
  explicit OpenBox(QWidget* owner) : owner_(owner) { ++open_boxes; }
  ~OpenBox() {
    --open_boxes;
    if (auto* window = dynamic_cast<FormWindow*>(owner_.data())) window->Reactivate();
  }
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;

 private:
  QPointer<QWidget> owner_;
};

// Answers a box from the test's script, if one is active.
std::optional<testing::Answer> ScriptedAnswer(testing::ShownBox shown) {
  if (scripted_boxes == nullptr) return std::nullopt;
  testing::ScriptedBoxes* script = scripted_boxes;
  testing::Answer answer = script->Take(std::move(shown));
  script->Opened();
  if (answer.while_open) answer.while_open();
  script->Closed();
  return answer;
}

// A box sizes itself to its text alone; a short text would leave the window
// manager no room for the title, which it then cuts.
void KeepTitleReadable(QMessageBox& box) {
  auto* layout = qobject_cast<QGridLayout*>(box.layout());
  if (layout == nullptr) return;
  // Room for the title bar's icon and its three buttons besides the title.
  constexpr int kTitleBarExtras = 120;
  const int width = QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle()) +
                    kTitleBarExtras;
  layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  layout->rowCount(), 0, 1, layout->columnCount());
}

// A screen reader announces a box by its title and reads its text from the
// description; the icon of a message box is named for what it stands for.
void DescribeForScreenReaders(QMessageBox& box) {
  box.setAccessibleDescription(box.text());
  QString icon_name;
  switch (box.icon()) {
    case QMessageBox::Critical:
      icon_name = QStringLiteral("Stopp");
      break;
    case QMessageBox::Question:
      icon_name = QStringLiteral("Frage");
      break;
    case QMessageBox::Warning:
      icon_name = QStringLiteral("Warnung");
      break;
    case QMessageBox::Information:
      icon_name = QStringLiteral("Information");
      break;
    case QMessageBox::NoIcon:
      return;
  }
  for (QLabel* label : box.findChildren<QLabel*>()) {
    if (!label->pixmap().isNull()) label->setAccessibleName(icon_name);
  }
}

void ShowLabelsPlain(QWidget* box) {
  for (QLabel* label : box->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
}

}  // namespace

BoxOwnerScope::BoxOwnerScope(QWidget* owner) : previous_(current_owner) { current_owner = owner; }
BoxOwnerScope::~BoxOwnerScope() { current_owner = previous_; }

bool BoxIsOpen() { return open_boxes > 0; }

std::u32string& ApplicationTitle() {
  static std::u32string title;
  return title;
}

}  // namespace internal

int MsgBox(std::u32string_view text, int style, std::optional<std::u32string_view> title) {
  using namespace internal;
  const std::u32string shown_title(title.value_or(ApplicationTitle()));
  QWidget* owner = current_owner != nullptr ? current_owner : QApplication::activeWindow();
  OpenBox open(owner);
  if (ScriptedAnswer({testing::ShownBox::Kind::Message, std::u32string(text), style, shown_title})) {
    return 1;
  }
  QMessageBox box(owner);
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQString(DisplayLines(text)));
  box.setWindowTitle(TitleForToolkit(shown_title));
  switch (style & 0x70) {
    case 16:
      box.setIcon(QMessageBox::Critical);
      break;
    case 32:
      box.setIcon(QMessageBox::Question);
      break;
    case 48:
      box.setIcon(QMessageBox::Warning);
      break;
    case 64:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  KeepTitleReadable(box);
  DescribeForScreenReaders(box);
  box.exec();
  return 1;
}

std::u32string InputBox(std::u32string_view prompt) {
  using namespace internal;
  const std::u32string title = ApplicationTitle();
  QWidget* owner = current_owner != nullptr ? current_owner : QApplication::activeWindow();
  OpenBox open(owner);
  if (auto answer = ScriptedAnswer({testing::ShownBox::Kind::Input, std::u32string(prompt), 0, title})) {
    return answer->kind == testing::Answer::Kind::Text ? answer->text : std::u32string();
  }
  QInputDialog box(owner);
  box.setInputMode(QInputDialog::TextInput);
  box.setWindowTitle(TitleForToolkit(title));
  box.setLabelText(ToQString(DisplayLines(prompt)));
  box.setTextValue(QString());
  ShowLabelsPlain(&box);
  box.setAccessibleDescription(box.labelText());
  for (QLineEdit* field : box.findChildren<QLineEdit*>()) {
    field->setMaxLength(std::numeric_limits<int>::max());
    // The field takes as much as a single-line text box, and refuses more
    // the same way.
    new LinePasteGuard(field, [field](std::u32string_view text) {
      return WithinUserLimit(RuntimeLength(field->text()), RuntimeLength(field->selectedText()),
                             text, false);
    });
    new LineTypingGuard(field);
  }
  if (box.exec() != QDialog::Accepted) return {};
  return FromQString(box.textValue());
}

void Beep() {
  ++internal::beeps;
  QApplication::beep();
}

namespace testing {

Answer Ok(std::function<void()> while_open) {
  return {Answer::Kind::Ok, {}, std::move(while_open)};
}
Answer Cancel() { return {Answer::Kind::Cancel, {}, {}}; }
Answer Typed(std::u32string text) { return {Answer::Kind::Text, std::move(text), {}}; }

ScriptedBoxes::ScriptedBoxes(std::vector<Answer> answers)
    : answers_(answers.begin(), answers.end()) {
  internal::scripted_boxes = this;
}

ScriptedBoxes::~ScriptedBoxes() { internal::scripted_boxes = nullptr; }

ScriptedBoxes* ScriptedBoxes::Active() { return internal::scripted_boxes; }

Answer ScriptedBoxes::Take(ShownBox shown) {
  shown_.push_back(std::move(shown));
  if (answers_.empty()) {
    ++unanswered_;
    return Ok();
  }
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

int BeepCount() { return internal::beeps; }

}  // namespace testing
}  // namespace forms
