// Build tool: draws a program's window as it runs, at twice its size, with
// every control outlined and labelled with its name and TabIndex as its
// window built it from the control table, and the window's own name and
// caption above.
// Controls that take no place in the window, such as timers, are listed
// below it. Usage: control_pictures morlingo|vandrel|quobbin OUT.png

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QtTest>
#include <algorithm>
#include <iostream>
#include <memory>  // std::unique_ptr
#include <string>
#include <vector>

#include "form1.h"
#include "forms/testing/testing.h"
#include "textformate.h"
#include "werbung.h"

namespace {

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

QString LabelOf(const ControlInfo& control) {
  QString label = QString::fromStdString(control.name);
  if (control.tab_index) label += QStringLiteral(" · TabIndex %1").arg(*control.tab_index);
  return label;
}

std::unique_ptr<forms::Form> WindowOfProgram(const std::string& program) {
  if (program == "morlingo") return std::make_unique<Textformate>();
  if (program == "vandrel") return std::make_unique<Form1>();
  if (program == "quobbin") return std::make_unique<Werbung>();
  return nullptr;
}

// A control's label beside the window, joined by a line to the control.
struct Callout {
  QString text;
  QColor colour;
  QPoint anchor;  // On the control's outline, in window coordinates.
  int y = 0;      // Top of the label.
};

// Stacks the labels of one side from the top, each at the height of its
// control unless the one above pushes it down.
void StackCallouts(std::vector<Callout>& callouts, int line) {
  std::sort(callouts.begin(), callouts.end(),
            [](const Callout& a, const Callout& b) { return a.anchor.y() < b.anchor.y(); });
  int next = 0;
  for (Callout& callout : callouts) {
    callout.y = std::max(callout.anchor.y() - line / 2, next);
    next = callout.y + line;
  }
}

// Draws the grabbed client area with each control outlined and named in the
// margins or below the window, and the controls without a place listed last.
QImage ControlPicture(forms::Form& form, QWidget* window) {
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

  struct Placed {
    QString label;
    QColor colour;
    Kind kind;
    QRect box;
  };
  std::vector<Placed> placed;
  std::vector<QString> unplaced;
  int label_width = 0;
  for (const ControlInfo& control : forms::testing::ControlsOf(form)) {
    if (control.widget == nullptr) {
      unplaced.push_back(QStringLiteral("%1 (%2, not shown in the window)")
                             .arg(LabelOf(control), KindName(control.kind)));
      continue;
    }
    placed.push_back({LabelOf(control), KindColour(control.kind), control.kind,
                      QRect(control.widget->mapTo(window, QPoint(0, 0)), control.widget->size())});
    label_width = std::max(label_width, metrics.horizontalAdvance(placed.back().label));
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
  for (const Callout& callout : below) {
    const int width = metrics.horizontalAdvance(callout.text);
    below_x.push_back(std::max(callout.anchor.x() - width / 2, next_x));
    next_x = below_x.back() + width + 2 * kMargin;
  }

  const int margin = label_width + 3 * kMargin;
  const int top = kMargin + heading_metrics.height() + kMargin;
  int bottom = below.empty() ? area.height() : area.height() + kMargin + line;
  for (const auto* side : {&left, &right}) {
    if (!side->empty()) bottom = std::max(bottom, side->back().y + line);
  }
  const int footer = unplaced.empty() ? 0 : kMargin + line * static_cast<int>(unplaced.size());
  const QSize size(area.width() + 2 * margin, top + bottom + footer + kMargin);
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
    const QRect text(kMargin, top + callout.y, label_width, line);
    painter.setPen(QPen(callout.colour, 1));
    painter.drawLine(QPoint(text.right() + 4, text.center().y()), origin + callout.anchor);
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, callout.text);
  }
  for (const Callout& callout : right) {
    const QRect text(margin + area.width() + 2 * kMargin, top + callout.y, label_width, line);
    painter.setPen(QPen(callout.colour, 1));
    painter.drawLine(origin + callout.anchor, QPoint(text.left() - 4, text.center().y()));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, callout.text);
  }

  for (std::size_t i = 0; i < below.size(); ++i) {
    const Callout& callout = below[i];
    const QRect text(origin + QPoint(below_x[i], area.height() + kMargin),
                     QSize(metrics.horizontalAdvance(callout.text), line));
    painter.setPen(QPen(callout.colour, 1));
    painter.drawLine(origin + callout.anchor, QPoint(text.center().x(), text.top()));
    painter.drawText(text, Qt::AlignCenter, callout.text);
  }

  int y = top + bottom + kMargin;
  painter.setPen(KindColour(Kind::Timer));
  for (const QString& text : unplaced) {
    painter.drawText(QPoint(kMargin, y + metrics.ascent()), text);
    y += line;
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> programs = {"morlingo", "vandrel", "quobbin"};
  if (argc != 3 || std::find(programs.begin(), programs.end(), argv[1]) == programs.end()) {
    std::cerr << "usage: control_pictures morlingo|vandrel|quobbin OUT.png\n";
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
  if (!ControlPicture(*form, window).save(QString::fromStdString(path), "PNG")) {
    std::cerr << "cannot write " << path << "\n";
    return 1;
  }
  std::cout << "wrote " << path << "\n";
  form->Unload();
  return 0;
}
