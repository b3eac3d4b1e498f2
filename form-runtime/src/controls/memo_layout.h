#pragma once
// How a multi-line box lays out its paragraphs: each line breaks between
// words where it can hold them, and inside a word that is wider than the
// whole line, at the box's edge. The toolkit's own way of doing that takes
// time quadratic in a word's length; here each line is broken on its own,
// so that a paragraph that is one word of a megabyte takes linear time.
// Laid-out glyphs are kept between edits, so that a cursor move or blink in
// a long paragraph does not shape it anew.

#include <QPlainTextDocumentLayout>
#include <QPointer>

class QWidget;

namespace forms::internal {

class MemoLayout : public QPlainTextDocumentLayout {
 public:
  /// Lays out `document` to the width of `view`, the box's viewport.
  MemoLayout(QTextDocument* document, QWidget* view);

  QRectF blockBoundingRect(const QTextBlock& block) const override;

 protected:
  void documentChanged(int from, int removed, int added) override;

 private:
  void LayOut(const QTextBlock& block);
  /// The width the lines may take, as the toolkit's own layout has it.
  qreal LineWidth() const;

  QPointer<QWidget> view_;
  int block_count_ = 1;
};

}  // namespace forms::internal
