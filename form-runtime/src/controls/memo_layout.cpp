#include "controls/memo_layout.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <climits>  // INT_MAX
#include <cmath>    // std::ceil
#include <optional>

namespace forms::internal {

namespace {

// A paragraph laid out here keeps this wrap mode, the one whose lines it
// makes; one that the toolkit laid out on its own keeps the document's.
constexpr QTextOption::WrapMode kLaidOutHere = QTextOption::WrapAtWordBoundaryOrAnywhere;

bool LaidOutHere(const QTextBlock& block) {
  const QTextLayout* layout = block.layout();
  return layout->lineCount() > 0 && layout->textOption().wrapMode() == kLaidOutHere;
}

// The bottom right corner of the rectangle around a paragraph's lines, kept
// with the paragraph: the toolkit measures it line by line each time it is
// asked, several times for every key, click and cursor move.
struct Extent : QTextBlockUserData {
  explicit Extent(QPointF corner) : bottom_right(corner) {}
  QPointF bottom_right;
};

// As the toolkit measures it: each line's width, or its text's where that
// is wider, and its height rounded up.
QPointF BottomRight(const QTextLayout& layout) {
  qreal right = 0;
  qreal bottom = 0;
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    right = std::max(right, line.x() + std::max(line.width(), line.naturalTextWidth()));
    bottom = std::max(bottom, line.y() + std::ceil(line.height()));
  }
  return {right, bottom};
}

// Whether a line that starts at `start` may break between words at or
// before `end`, or just past the blanks that follow `end`, which a line
// holds beyond its edge.
bool BreaksBetweenWords(const QString& text, int start, int end) {
  const int size = static_cast<int>(text.size());
  while (end < size && text[end].isSpace()) ++end;
  // Two characters past `end` for the rules that look ahead; the finder
  // takes the end of what it is given as a place to break.
  const int context_end = std::min(size, end + 2);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.constData() + start,
                             context_end - start);
  const int next = static_cast<int>(finder.toNextBoundary());
  return next > 0 && start + next <= end && (start + next < context_end || context_end == size);
}

// Lays out each line between words where it can hold them and, inside a
// word wider than the line, anywhere. The toolkit's mode for this looks at
// the whole rest of such a word for every line; here only the line itself
// is looked at while the word goes on.
void BreakLines(QTextLayout& layout, const QTextBlock& block, qreal width, qreal left) {
  QTextOption option = layout.textOption();
  const auto lay_out = [&](QTextLine& line, QTextOption::WrapMode mode) {
    option.setWrapMode(mode);
    layout.setTextOption(option);
    line.setLineWidth(width);
  };
  std::optional<QString> text;  // Read only where a word is wider than a line.
  bool inside_long_word = false;
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLeadingIncluded(true);
    if (inside_long_word) {
      lay_out(line, QTextOption::WrapAnywhere);
      if (!text) text = block.text();
      if (BreaksBetweenWords(*text, line.textStart(), line.textStart() + line.textLength())) {
        lay_out(line, QTextOption::WordWrap);
        inside_long_word = line.naturalTextWidth() > width;
        if (inside_long_word) lay_out(line, QTextOption::WrapAnywhere);
      }
    } else {
      lay_out(line, QTextOption::WordWrap);
      inside_long_word = line.naturalTextWidth() > width;
      if (inside_long_word) lay_out(line, QTextOption::WrapAnywhere);
    }
    line.setPosition(QPointF(left, height));
    height += line.height();
    if (line.leading() < 0) height += std::ceil(line.leading());
  }
  layout.endLayout();
  option.setWrapMode(kLaidOutHere);
  layout.setTextOption(option);
}

}  // namespace

MemoLayout::MemoLayout(QTextDocument* document, QWidget* view)
    : QPlainTextDocumentLayout(document), view_(view) {}

qreal MemoLayout::LineWidth() const {
  const int view_width = view_ != nullptr ? view_->width() : 0;
  const qreal width = view_width > 0 ? view_width : INT_MAX;
  return width - 2 * document()->documentMargin();
}

void MemoLayout::LayOut(const QTextBlock& block) {
  QTextLayout* layout = block.layout();
  layout->setCacheEnabled(true);
  layout->setTextOption(document()->defaultTextOption());
  BreakLines(*layout, block, LineWidth(), document()->documentMargin());
  QTextBlock laid_out = block;
  laid_out.setUserData(new Extent(BottomRight(*layout)));
  const int lines_before = document()->lineCount();
  laid_out.setLineCount(block.isVisible() ? layout->lineCount() : 0);
  if (document()->lineCount() != lines_before) emit documentSizeChanged(documentSize());
}

QRectF MemoLayout::blockBoundingRect(const QTextBlock& block) const {
  if (!block.isValid()) return {};
  if (!LaidOutHere(block)) const_cast<MemoLayout*>(this)->LayOut(block);
  if (!block.isVisible()) return {};
  // The rest as the toolkit's layout has it.
  QRectF around(QPointF(0, 0), static_cast<const Extent*>(block.userData())->bottom_right);
  const QTextLayout* layout = block.layout();
  if (layout->lineCount() == 1) {
    around.setWidth(std::max(around.width(), layout->lineAt(0).naturalTextWidth()));
  }
  const qreal margin = document()->documentMargin();
  around.adjust(0, 0, margin, 0);
  if (!block.next().isValid()) around.adjust(0, 0, 0, margin);
  return around;
}

// As the toolkit's own layout does it, with the paragraphs laid out here: an
// edit inside one paragraph lays it out at once, other edits leave their
// paragraphs to be laid out when they are next asked for.
void MemoLayout::documentChanged(int from, int removed, int added) {
  QTextDocument* text = document();
  const QTextBlock first = text->findBlock(from);
  const QTextBlock last = text->findBlock(std::max(0, from + removed + added - 1));
  bool size_changed = text->blockCount() != block_count_;
  block_count_ = text->blockCount();
  if (first == last && !size_changed) {
    if (first.isValid() && first.length() > 0) {
      const int lines_before = first.lineCount();
      LayOut(first);
      if (first.lineCount() == lines_before) {
        emit updateBlock(first);
        return;
      }
    }
  } else {
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
      block.clearLayout();
      if (block.isVisible() ? block.lineCount() == 0 : block.lineCount() > 0) {
        size_changed = true;
        block.setLineCount(block.isVisible() ? 1 : 0);
      }
      if (block == last) break;
    }
  }
  if (size_changed) emit documentSizeChanged(documentSize());
  emit update(QRectF(0., -text->documentMargin(), 1000000000., 1000000000.));
}

}  // namespace forms::internal
