/*
 * Turns the rows of a control table into live widgets and timers inside one window. Build first
 * makes every control and hooks it to the focus tracker, the key path and the raise callback, then
 * names, stacks and orders them. The later steps look controls up by name in the map that the
 * first one fills, so it has to finish before them. Widgets are children of the window and are
 * held here by plain pointers, while the handles and timers belong to their BuiltControl.
 */
#include "window/form_builder.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "controls/accessible_text_box.h"
#include "controls/captioned_widget.h"
#include "controls/push_button.h"
#include "controls/text_boxes.h"
#include "controls/tick_timer.h"
#include "forms/text.h"
#include "pictures/frame_border_picture.h"
#include "text/qt_text.h"
#include "window/focus_tracker.h"
#include "window/key_input.h"

namespace forms::internal {
namespace {

// Position and size are converted separately, so controls of equal width in twips are equally wide
// in pixels wherever they stand.
QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
               TwipsToPixels(height));
}

// The frame whose box holds the whole box of `row`, the innermost of several;
// frames contain no controls, so this is all that ties a text box to one.
const ControlRow* FrameAround(const ControlRow& row, const std::vector<ControlRow>& rows) {
  const auto box_of = [](const ControlRow& control) {
    return QRect(control.left, control.top, control.width, control.height);
  };
  const ControlRow* around = nullptr;
  for (const ControlRow& frame : rows) {
    if (frame.kind != Kind::Frame || !box_of(frame).contains(box_of(row))) continue;
    // A frame replaces the one found so far only if it lies inside it. Equal boxes count as
    // inside, so of two frames with the same box the later row wins; of two that merely overlap,
    // the earlier stays.
    if (around == nullptr || box_of(*around).contains(box_of(frame))) around = &frame;
  }
  return around;
}

}  // namespace

// Defined here because the unique_ptr members need the complete control types, which the header
// only declares.
BuiltControl::BuiltControl() = default;
BuiltControl::~BuiltControl() = default;
BuiltControl::BuiltControl(BuiltControl&&) noexcept = default;

FormBuilder::FormBuilder(QWidget* window, FocusTracker& focus, KeyInput& keys, Raise raise)
    : window_(window), focus_(focus), keys_(keys), raise_(std::move(raise)) {}

BuiltControls FormBuilder::Build(const FormTable& table) {
  BuiltControls built;
  for (const ControlRow& row : table.controls) {
    // Checked before BuildControl, so that no second widget is made for a name that is refused.
    if (built.by_name.count(row.name) != 0 || row.name == table.name) {
      throw std::logic_error("control table names " + row.name + " twice");
    }
    built.by_name.emplace(row.name, BuildControl(row));
  }
  NameForScreenReaders(table, built);
  // The first control in the table lies on top.
  for (auto row = table.controls.rbegin(); row != table.controls.rend(); ++row) {
    // Each raise() puts a widget above its siblings: rows A, B, C are raised as C, B, A, which
    // leaves A on top. Timers have no widget.
    if (QWidget* widget = built.by_name.at(row->name).widget) widget->raise();
  }
  SetTabAndReadingOrder(table, built);
  return built;
}

BuiltControl FormBuilder::BuildControl(const ControlRow& row) {
  BuiltControl control;
  control.kind = row.kind;
  control.tab_index = row.tab_index;
  switch (row.kind) {
    case Kind::TextBox: {
      // Before the toolkit first asks a box for its interface.
      UseAccessibleTextBoxes();
      TextEditor* editor = nullptr;
      if (row.multi_line) {
        editor = new MemoBox(window_, row.max_length, focus_);
      } else {
        editor = new LineBox(window_, row.max_length, focus_);
      }
      control.widget = editor->Widget();
      control.text_box.reset(new TextBox(editor));
      editor->SetText(row.text);
      focus_.Add(control.widget, row.name, editor);
      // KeyInput checks typed text against this editor's room; a button passes null and skips that
      // check.
      keys_.Add(control.widget, row.name, editor);
      break;
    }
    case Kind::Label: {
      auto* label = new QLabel(window_);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // Besides refusing the focus, this policy is what later sorts the label behind the focusable
      // controls in the reading order.
      label->setFocusPolicy(Qt::NoFocus);
      control.widget = label;
      break;
    }
    case Kind::CommandButton: {
      auto* button = new PushButton(window_, focus_);
      button->setAutoDefault(false);
      button->setDefault(row.default_button);
      // The lambda holds copies of the callback and the name because the builder is gone when a
      // click arrives: FormWindow makes it as a local of its constructor.
      QObject::connect(button, &QPushButton::clicked, window_,
                       [raise = raise_, name = row.name] { raise(name, Event::Click); });
      control.widget = button;
      focus_.Add(button, row.name, nullptr);
      keys_.Add(button, row.name, nullptr);
      break;
    }
    case Kind::Frame: {
      KeepFrameBorderPicture();
      auto* frame = new QGroupBox(window_);
      frame->setFocusPolicy(Qt::NoFocus);
      control.widget = frame;
      break;
    }
    case Kind::Timer:
      control.tick_timer = std::make_unique<TickTimer>(
          window_, row.interval, row.enabled,
          [raise = raise_, name = row.name] { raise(name, Event::Timer); });
      // The handle points at the heap object, whose address stays the same when the BuiltControl
      // is moved into the map.
      control.timer.reset(new Timer(control.tick_timer.get()));
      break;
  }
  if (row.kind == Kind::Label || row.kind == Kind::CommandButton || row.kind == Kind::Frame) {
    control.captioned_widget = std::make_unique<CaptionedWidget>(row.kind, control.widget);
    control.captioned.reset(new CaptionedControl(control.captioned_widget.get()));
    control.captioned_widget->SetCaption(row.text);
  }
  if (QWidget* widget = control.widget) {
    widget->setGeometry(TwipsRect(row.left, row.top, row.width, row.height));
    if (row.font) {
      QFont font(QString::fromStdString(row.font->name));
      // The hint matters only when the named family is not installed and a substitute is chosen.
      font.setStyleHint(QFont::SansSerif);
      font.setPointSizeF(row.font->points);
      font.setBold(row.font->bold);
      widget->setFont(font);
    }
  }
  return control;
}

void FormBuilder::NameForScreenReaders(const FormTable& table, BuiltControls& built) {
  std::map<std::string, std::u32string> named;
  for (const AccessibleName& name : table.accessible_names) {
    if (built.by_name.count(name.control) == 0) {
      throw std::logic_error("no control " + name.control + " to name in window " + table.name);
    }
    // A control named twice keeps the last name. One given to a timer passes the check above but
    // is never used.
    named[name.control] = name.name;
  }
  for (const ControlRow& row : table.controls) {
    QWidget* widget = built.by_name.at(row.name).widget;
    if (widget == nullptr) continue;
    if (const auto it = named.find(row.name); it != named.end()) {
      widget->setAccessibleName(ToQString(it->second));
    } else if (row.kind == Kind::TextBox) {
      // Only a text box without a name of its own falls back to its frame's caption. BuildControl
      // gives every frame a captioned_widget, so the pointer below is not null.
      if (const ControlRow* frame = FrameAround(row, table.controls)) {
        built.by_name.at(frame->name).captioned_widget->NameByCaption(widget);
      }
    }
  }
}

void FormBuilder::SetTabAndReadingOrder(const FormTable& table, BuiltControls& built) {
  std::vector<std::pair<int, QWidget*>> order;
  std::vector<std::pair<int, QWidget*>> unfocused;
  for (const ControlRow& row : table.controls) {
    const BuiltControl& control = built.by_name.at(row.name);
    if (control.widget == nullptr) continue;
    // A control without a TabIndex sorts last: stored values 2, none, 0 come out as 0, 2, none.
    const int tab_index = control.tab_index.value_or(std::numeric_limits<int>::max());
    (control.widget->focusPolicy() == Qt::NoFocus ? unfocused : order)
        .emplace_back(tab_index, control.widget);
  }
  // Equal TabIndex values, and controls that store none, keep their table
  // order.
  const auto by_tab_index = [](const auto& a, const auto& b) { return a.first < b.first; };
  std::stable_sort(order.begin(), order.end(), by_tab_index);
  std::stable_sort(unfocused.begin(), unfocused.end(), by_tab_index);
  // The pairs are chained front to back, since each call places the second widget right after the
  // first.
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1].second, order[i].second);
  }
  // Stays null when nothing takes the focus; FormWindow::Open checks for that.
  if (!order.empty()) built.first_focus = order.front().second;
  for (const auto& [tab_index, widget] : order) built.reading_order.push_back(widget);
  for (const auto& [tab_index, widget] : unfocused) built.reading_order.push_back(widget);
}

}  // namespace forms::internal
