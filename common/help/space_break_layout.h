#pragma once
// A document layout whose lines break only at white space, leaving the document's
// text as it is.
//
// The help pages write hiragana in words with a space between them, and Qt breaks a
// line between any two kana or kanji, which would cut the words in two. Qt's layout
// follows the Unicode line-breaking rules and has no setting that keeps words whole;
// in those rules a word joiner (U+2060, drawn as nothing) forbids a break. Joiners in
// the page itself would reach everything that reads its text: a copy, a drag, a
// search, a screen reader. So this layout keeps a copy of the document with a joiner
// at every place inside a word where a line could otherwise break, lets Qt's own
// layout lay the copy out and draw it, and gives each block of the document the same
// lines, so that the cursor, the selection and a screen reader's character places
// agree with what is drawn. The document itself never holds a joiner. A word longer
// than the line still breaks where it must.
#include <QAbstractTextDocumentLayout>
#include <QUrl>
#include <QVariant>
#include <vector>

class QTextDocument;

namespace hororo {

class SpaceBreakLayout : public QAbstractTextDocumentLayout {
  Q_OBJECT
 public:
  // Lays out `document`; install it with document->setDocumentLayout().
  explicit SpaceBreakLayout(QTextDocument* document);

  void draw(QPainter* painter, const PaintContext& context) override;
  int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
  int pageCount() const override;
  QSizeF documentSize() const override;
  QRectF frameBoundingRect(QTextFrame* frame) const override;
  QRectF blockBoundingRect(const QTextBlock& block) const override;

  // The copy's resources (its pictures) are the document's: the copy asks its parent,
  // this layout, for them.
  Q_INVOKABLE QVariant loadResource(int type, const QUrl& name);

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  // Fills the copy anew from the document and puts in the joiners.
  void Rebuild();
  // Gives the copy the document's settings that the layout depends on.
  void CopySettings();
  // Lays the copy out and gives the document's blocks the copy's lines.
  void CopyLines();
  // A place in the document as a place in the copy, and back.
  int ToShown(int position) const;
  int FromShown(int position) const;

  QTextDocument* shown_ = nullptr;
  // The document's places before which the copy holds a joiner, rising; and the
  // copy's places of those joiners.
  std::vector<int> joiners_;
  std::vector<int> shownJoiners_;
  bool built_ = false;
  bool busy_ = false;  // the copy is being filled or laid out: its signals wait
};

}  // namespace hororo
