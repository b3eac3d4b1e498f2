// Build tool: draws a program's window as it runs, at twice its size, with
// every control outlined and labelled with its name and TabIndex as its
// window built it from the control table and with the events bound to it and
// their handlers, the window's own name, caption and events above, and a
// legend of the colours below.
// Controls that take no place in the window, such as timers, are listed
// below it. The running window tells which events are bound; the window's
// source, whose bindings name the handlers, tells their names.
// Usage: control_pictures morlingo|vandrel|quobbin OUT.png WINDOW_SOURCE.cpp

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QtTest>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>  // std::unique_ptr
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>  // std::pair
#include <vector>

#include "form1.h"
#include "forms/testing/testing.h"
#include "textformate.h"
#include "werbung.h"

namespace {

using forms::Event;
using forms::Kind;
using forms::testing::ControlInfo;

constexpr int kScale = 2;
constexpr int kMargin = 8;

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::TextBox:
      return "TextBox";
    case Kind::Label:
      return "Label";
    case Kind::CommandButton:
      return "CommandButton";
    case Kind::Frame:
      return "Frame";
    case Kind::Timer:
      return "Timer";
  }
  return "";
}

QColor KindColour(Kind kind) {
  switch (kind) {
    case Kind::TextBox:
      return QColor(0, 90, 220);
    case Kind::Label:
      return QColor(220, 110, 0);
    case Kind::CommandButton:
      return QColor(0, 150, 60);
    case Kind::Frame:
      return QColor(190, 0, 160);
    case Kind::Timer:
      return QColor(90, 90, 90);
  }
  return Qt::black;
}

const char* EventName(Event event) {
  switch (event) {
    case Event::Load:
      return "Load";
    case Event::Click:
      return "Click";
    case Event::GotFocus:
      return "GotFocus";
    case Event::CharTyped:
      return "CharTyped";
    case Event::Timer:
      return "Timer";
  }
  return "";
}

// The handler of each binding in a window's source, by control and event:
// `{"Command1", Event::Click, &Form1::Command1Click}`, or a lambda that calls
// the handler, `{"Command1", Event::Click, [this] { Command1Click(); }}`.
using HandlerNames = std::map<std::pair<std::string, std::string>, std::string>;

HandlerNames HandlersInSource(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::stringstream source;
  source << file.rdbuf();
  const std::string text = source.str();
  static const std::regex binding(
      R"re(\{"(\w+)",\s*(?:forms::)?Event::(\w+),\s*(?:&\w+::(\w+)|\[this\][^{]*\{\s*(\w+)\())re");
  HandlerNames handlers;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), binding);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& match = *it;
    handlers[{match[1], match[2]}] = match[3].matched ? match[3] : match[4];
  }
  return handlers;
}

// "Click → Command1Click" for each event the running form binds to `name`.
// Fails on an event whose handler the source does not name, and HandlersInSource
// checks the other way: every binding the source names is bound.
std::vector<QString> EventLines(const std::vector<Event>& events, const std::string& name,
                                HandlerNames& handlers) {
  std::vector<QString> lines;
  for (Event event : events) {
    const auto it = handlers.find({name, EventName(event)});
    if (it == handlers.end()) {
      throw std::runtime_error("the source names no handler of " + name + " " + EventName(event));
    }
    lines.push_back(
        QStringLiteral("%1 → %2").arg(EventName(event), QString::fromStdString(it->second)));
    handlers.erase(it);
  }
  return lines;
}

std::vector<QString> LabelOf(const ControlInfo& control, HandlerNames& handlers) {
  QString heading = QString::fromStdString(control.name);
  if (control.tab_index) heading += QStringLiteral(" · TabIndex %1").arg(*control.tab_index);
  std::vector<QString> lines = {heading};
  for (const QString& line : EventLines(control.bound_events, control.name, handlers)) {
    lines.push_back(line);
  }
  return lines;
}

int WidthOf(const QFontMetrics& metrics, const std::vector<QString>& lines) {
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return width;
}

std::unique_ptr<forms::Form> WindowOfProgram(const std::string& program) {
  if (program == "morlingo") return std::make_unique<Textformate>();
  if (program == "vandrel") return std::make_unique<Form1>();
  if (program == "quobbin") return std::make_unique<Werbung>();
  return nullptr;
}

// A control's label beside the window, joined by a line to the control: its
// name and TabIndex first, its events and their handlers below.
struct Callout {
  std::vector<QString> lines;
  QColor colour;
  QPoint anchor;  // On the control's outline, in window coordinates.
  int y = 0;      // Top of the label.
};

int HeightOf(const Callout& callout, int line) {
  return line * static_cast<int>(callout.lines.size());
}

// Stacks the labels of one side from the top, each with its first line at
// the height of its control unless the one above pushes it down.
void StackCallouts(std::vector<Callout>& callouts, int line) {
  std::sort(callouts.begin(), callouts.end(),
            [](const Callout& a, const Callout& b) { return a.anchor.y() < b.anchor.y(); });
  int next = 0;
  for (Callout& callout : callouts) {
    callout.y = std::max(callout.anchor.y() - line / 2, next);
    next = callout.y + HeightOf(callout, line);
  }
}

// Draws a label's lines from `box`'s top, aligned as `alignment` says.
void DrawLines(QPainter& painter, const Callout& callout, QRect box, int line,
               Qt::Alignment alignment) {
  for (const QString& text : callout.lines) {
    painter.drawText(QRect(box.left(), box.top(), box.width(), line), alignment | Qt::AlignVCenter,
                     text);
    box.translate(0, line);
  }
}

// One coloured square and its name for each kind of control, then what the
// lines of a label say.
void DrawLegend(QPainter& painter, QPoint at, const QFontMetrics& metrics, int line) {
  int x = at.x();
  for (Kind kind : {Kind::TextBox, Kind::Label, Kind::CommandButton, Kind::Frame, Kind::Timer}) {
    const int side = metrics.ascent();
    painter.setPen(QPen(KindColour(kind), 1.5));
    painter.drawRect(QRectF(x + 0.75, at.y() + (line - side) / 2 + 0.75, side - 1.5, side - 1.5));
    painter.setPen(KindColour(kind));
    painter.drawText(QPoint(x + side + 4, at.y() + (line + metrics.ascent()) / 2 - 1),
                     KindName(kind));
    x += side + 4 + metrics.horizontalAdvance(KindName(kind)) + 3 * kMargin;
  }
  painter.setPen(Qt::black);
  painter.drawText(QPoint(at.x(), at.y() + line + (line + metrics.ascent()) / 2 - 1),
                   QStringLiteral("Name · TabIndex as the control table gives them; "
                                  "Event → Handler for each event bound to the control"));
}

// Draws the grabbed client area with each control outlined and named in the
// margins or below the window, the controls without a place listed last, and
// the legend at the foot.
QImage ControlPicture(forms::Form& form, QWidget* window, HandlerNames handlers) {
  const QPixmap client = window->grab();
  QFont font = QApplication::font();
  font.setPointSizeF(8);
  QFont heading = font;
  heading.setBold(true);
  heading.setPointSizeF(9);
  const QFontMetrics metrics(font);
  const QFontMetrics heading_metrics(heading);
  const int line = metrics.height() + 3;
  const QSize area = window->size();

  const std::vector<QString> window_events =
      EventLines(forms::testing::BoundEvents(form, form.Name()), form.Name(), handlers);
  struct Placed {
    std::vector<QString> label;
    QColor colour;
    Kind kind;
    QRect box;
  };
  std::vector<Placed> placed;
  std::vector<std::vector<QString>> unplaced;
  int label_width = 0;
  for (const ControlInfo& control : forms::testing::ControlsOf(form)) {
    std::vector<QString> label = LabelOf(control, handlers);
    if (control.widget == nullptr) {
      label.front() += QStringLiteral(" (%1, not shown in the window)").arg(KindName(control.kind));
      unplaced.push_back(label);
      continue;
    }
    label_width = std::max(label_width, WidthOf(metrics, label));
    placed.push_back({std::move(label), KindColour(control.kind), control.kind,
                      QRect(control.widget->mapTo(window, QPoint(0, 0)), control.widget->size())});
  }
  if (!handlers.empty()) {
    const auto& [binding, handler] = *handlers.begin();
    throw std::runtime_error("the source binds " + handler + " to " + binding.first + " " +
                             binding.second + ", which the running window does not bind");
  }
  // Whether a line along `path` would cross a control other than `self`;
  // frames only surround others, so crossing their edge is no harm.
  const auto crosses_another = [&placed](const QRect& path, const Placed& self) {
    return std::any_of(placed.begin(), placed.end(), [&](const Placed& other) {
      return &other != &self && other.kind != Kind::Frame && other.box.intersects(path);
    });
  };

  // Each label goes to the nearer side, or the farther one if the way to the
  // nearer crosses another control, or below the window if both ways do.
  std::vector<Callout> left;
  std::vector<Callout> right;
  std::vector<Callout> below;
  for (const Placed& control : placed) {
    const QRect& box = control.box;
    // A frame holds other controls, so its line meets it at its caption.
    const int y = control.kind == Kind::Frame ? box.top() + 6 : box.center().y();
    const bool left_free =
        !crosses_another(QRect(QPoint(0, y), QPoint(box.left() - 1, y)), control);
    const bool right_free =
        !crosses_another(QRect(QPoint(box.right() + 1, y), QPoint(area.width(), y)), control);
    const bool left_nearer = box.center().x() < area.width() / 2;
    if (left_free && (left_nearer || !right_free)) {
      left.push_back({control.label, control.colour, QPoint(box.left(), y)});
    } else if (right_free) {
      right.push_back({control.label, control.colour, QPoint(box.right(), y)});
    } else {
      below.push_back({control.label, control.colour, QPoint(box.center().x(), box.bottom())});
    }
  }
  StackCallouts(left, line);
  StackCallouts(right, line);
  // Below the window the labels stand in one row, in the order of their controls.
  std::sort(below.begin(), below.end(),
            [](const Callout& a, const Callout& b) { return a.anchor.x() < b.anchor.x(); });
  std::vector<int> below_x;
  int next_x = -label_width;
  int below_height = 0;
  for (const Callout& callout : below) {
    const int width = WidthOf(metrics, callout.lines);
    below_x.push_back(std::max(callout.anchor.x() - width / 2, next_x));
    next_x = below_x.back() + width + 2 * kMargin;
    below_height = std::max(below_height, HeightOf(callout, line));
  }

  const int margin = label_width + 3 * kMargin;
  const int heading_lines = window_events.empty() ? 1 : 2;
  const int top = kMargin + heading_lines * heading_metrics.height() + kMargin;
  int bottom = below.empty() ? area.height() : area.height() + kMargin + below_height;
  for (const auto* side : {&left, &right}) {
    if (!side->empty()) bottom = std::max(bottom, side->back().y + HeightOf(side->back(), line));
  }
  int footer = 0;
  for (const std::vector<QString>& label : unplaced) {
    footer += line * static_cast<int>(label.size());
  }
  if (footer > 0) footer += kMargin;
  const int legend = kMargin + 2 * line;
  const QSize size(std::max(area.width() + 2 * margin, 2 * kMargin + 520),
                   top + bottom + footer + legend + kMargin);
  QImage picture(size * kScale, QImage::Format_ARGB32);
  picture.setDevicePixelRatio(kScale);
  picture.fill(Qt::white);

  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(heading);
  painter.setPen(Qt::black);
  painter.drawText(
      QPoint(kMargin, kMargin + heading_metrics.ascent()),
      QStringLiteral("%1 · Caption \"%2\"")
          .arg(QString::fromStdString(form.Name()), forms::testing::ToQString(form.Caption())));
  if (!window_events.empty()) {
    QStringList events(window_events.begin(), window_events.end());
    painter.drawText(
        QPoint(kMargin, kMargin + heading_metrics.height() + heading_metrics.ascent()),
        QStringLiteral("the window's events: %1").arg(events.join(QStringLiteral(", "))));
  }
  const QPoint origin(margin, top);
  painter.drawPixmap(origin, client);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(QRect(origin, area).adjusted(0, 0, -1, -1));
  for (const Placed& control : placed) {
    painter.setPen(QPen(control.colour, 1.5));
    painter.drawRect(QRectF(control.box.translated(origin)).adjusted(0.75, 0.75, -0.75, -0.75));
  }

  painter.setFont(font);
  for (const Callout& callout : left) {
    const QRect text(kMargin, top + callout.y, label_width, HeightOf(callout, line));
    painter.setPen(QPen(callout.colour, 1));
    painter.drawLine(QPoint(text.right() + 4, text.top() + line / 2), origin + callout.anchor);
    DrawLines(painter, callout, text, line, Qt::AlignRight);
  }
  for (const Callout& callout : right) {
    const QRect text(margin + area.width() + 2 * kMargin, top + callout.y, label_width,
                     HeightOf(callout, line));
    painter.setPen(QPen(callout.colour, 1));
    painter.drawLine(origin + callout.anchor, QPoint(text.left() - 4, text.top() + line / 2));
    DrawLines(painter, callout, text, line, Qt::AlignLeft);
  }

  for (std::size_t i = 0; i < below.size(); ++i) {
    const Callout& callout = below[i];
    const QRect text(origin + QPoint(below_x[i], area.height() + kMargin),
                     QSize(WidthOf(metrics, callout.lines), HeightOf(callout, line)));
    painter.setPen(QPen(callout.colour, 1));
    painter.drawLine(origin + callout.anchor, QPoint(text.center().x(), text.top()));
    DrawLines(painter, callout, text, line, Qt::AlignHCenter);
  }

  int y = top + bottom + kMargin;
  painter.setPen(KindColour(Kind::Timer));
  for (const std::vector<QString>& label : unplaced) {
    for (const QString& text : label) {
      painter.drawText(QPoint(kMargin, y + metrics.ascent()), text);
      y += line;
    }
  }
  DrawLegend(painter, QPoint(kMargin, top + bottom + footer + kMargin), metrics, line);
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> programs = {"morlingo", "vandrel", "quobbin"};
  if (argc != 4 || std::find(programs.begin(), programs.end(), argv[1]) == programs.end()) {
    std::cerr << "usage: control_pictures morlingo|vandrel|quobbin OUT.png WINDOW_SOURCE.cpp\n";
    return 2;
  }
  const std::string program = argv[1];
  const std::string path = argv[2];
  std::string title = program;
  title[0] = static_cast<char>(title[0] - 'a' + 'A');
  forms::Application application(argc, argv, std::u32string(title.begin(), title.end()));
  std::unique_ptr<forms::Form> form = WindowOfProgram(program);
  form->Show();
  QWidget* window = forms::testing::WindowOf(*form);
  if (!QTest::qWaitForWindowExposed(window)) {
    std::cerr << "the window " << form->Name() << " was not shown\n";
    return 1;
  }
  QApplication::processEvents();
  try {
    if (!ControlPicture(*form, window, HandlersInSource(argv[3]))
             .save(QString::fromStdString(path), "PNG")) {
      std::cerr << "cannot write " << path << "\n";
      return 1;
    }
  } catch (const std::runtime_error& error) {
    std::cerr << "control_pictures: " << error.what() << "\n";
    return 1;
  }
  std::cout << "wrote " << path << "\n";
  form->Unload();
  return 0;
}
