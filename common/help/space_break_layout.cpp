/*
 * Lays a document out through a hidden copy and translates between the two. A change enters at
 * documentChanged, which refreshes the copy's settings or refills it, then gives the copy's line
 * breaks to the document's blocks. Painting, hit testing and sizes are answered by the copy's
 * layout, with places converted through two rising lists of joiner places. The copy must keep the
 * document's blocks and frames in the same order, since they are matched by number or order. While
 * the copy is being worked on, busy_ holds back its signals.
 */
#include "common/help/space_break_layout.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>
#include <climits>

namespace hororo {

namespace {

constexpr char16_t kWordJoiner = u'\u2060';

// Whether a line may break after `c` as after a space: white space that is not a
// no-break space, and the zero-width space that a page may write for a break.
bool BreaksAfter(QChar c) { return (c.isSpace() && c.decompositionTag() != QChar::NoBreak) || c == u'\u200b'; }

// The frames of a document, each before the frames inside it.
void CollectFrames(QTextFrame* frame, std::vector<QTextFrame*>& frames) {
  frames.push_back(frame);
  for (QTextFrame* child : frame->childFrames()) CollectFrames(child, frames);
}

}  // namespace

// The copy is a child of this layout and is freed with it. Its layout's signals are passed on as
// this layout's own, except while busy_ is set, when the document's lines may not match the copy
// yet.
SpaceBreakLayout::SpaceBreakLayout(QTextDocument* document)
    : QAbstractTextDocumentLayout(document), shown_(new QTextDocument(this)) {
  shown_->setUndoRedoEnabled(false);
  QAbstractTextDocumentLayout* shownLayout = shown_->documentLayout();
  // The document's pictures take the room the copy gives them: the copy's layout
  // has Qt's own picture handler, which sizes them.
  if (!handlerForObject(QTextFormat::ImageObject)) {
    if (auto* pictures = dynamic_cast<QObject*>(shownLayout->handlerForObject(QTextFormat::ImageObject)))
      registerHandler(QTextFormat::ImageObject, pictures);
  }
  connect(shownLayout, &QAbstractTextDocumentLayout::update, this, [this](const QRectF& rect) {
    if (!busy_) emit update(rect);
  });
  connect(shownLayout, &QAbstractTextDocumentLayout::documentSizeChanged, this, [this](const QSizeF& size) {
    if (!busy_) emit documentSizeChanged(size);
  });
  connect(shownLayout, &QAbstractTextDocumentLayout::pageCountChanged, this, [this](int count) {
    if (!busy_) emit pageCountChanged(count);
  });
  connect(shownLayout, &QAbstractTextDocumentLayout::updateBlock, this, [this](const QTextBlock& block) {
    // Listeners know only the document's blocks, so the copy's block is exchanged for the one with
    // the same number.
    if (!busy_) emit updateBlock(this->document()->findBlockByNumber(block.blockNumber()));
  });
}

void SpaceBreakLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
  // The copy is kept only if its length still fits: a document of 100 characters with 7 joiners
  // needs a copy of 107. Any other count means a refill.
  const bool settingsOnly = built_ && from == 0 && charsRemoved == 0 && charsAdded == document()->characterCount() &&
                            shown_->characterCount() == document()->characterCount() + int(joiners_.size());
  if (settingsOnly) {
    // Its width, font or margin changed, not its text.
    busy_ = true;
    CopySettings();
    busy_ = false;
  } else {
    Rebuild();
  }
  CopyLines();
  // The copy's own signals were held back during the work above, so the new size and a repaint of
  // everything are announced here, once the lines agree.
  emit documentSizeChanged(documentSize());
  emit update(QRectF(0, 0, INT_MAX, INT_MAX));
}

// Most values are compared first, because setting one makes the copy lay itself out again even
// when nothing differs.
void SpaceBreakLayout::CopySettings() {
  const QTextDocument* from = document();
  if (shown_->defaultFont() != from->defaultFont()) shown_->setDefaultFont(from->defaultFont());
  shown_->setDefaultTextOption(from->defaultTextOption());
  if (shown_->indentWidth() != from->indentWidth()) shown_->setIndentWidth(from->indentWidth());
  shown_->setMetaInformation(QTextDocument::DocumentUrl, from->metaInformation(QTextDocument::DocumentUrl));
  if (shown_->rootFrame()->frameFormat() != from->rootFrame()->frameFormat())
    shown_->rootFrame()->setFrameFormat(from->rootFrame()->frameFormat());
  if (shown_->documentLayout()->paintDevice() != paintDevice()) shown_->documentLayout()->setPaintDevice(paintDevice());
  if (shown_->pageSize() != from->pageSize()) shown_->setPageSize(from->pageSize());
}

void SpaceBreakLayout::Rebuild() {
  busy_ = true;
  shown_->clear();
  CopySettings();
  QTextCursor cursor(shown_);
  // One edit block around the fragment and the joiners lets the copy's layout see a single change
  // instead of one for each insertion.
  cursor.beginEditBlock();
  cursor.insertFragment(QTextDocumentFragment(document()));
  // The root frame's format (margin, page colour) is the document's, not the fragment's.
  shown_->rootFrame()->setFrameFormat(document()->rootFrame()->frameFormat());

  // A joiner wherever a line could break inside a word: not after white space, and
  // not beside a picture, which stands apart as a word of its own.
  joiners_.clear();
  for (QTextBlock block = shown_->begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    // The finder gives places within the block's text. The end of the block is left out, as is the
    // -1 that means no further boundary.
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size(); at = breaks.toNextBoundary()) {
      // Line separators and soft hyphens written in the page stay places to break.
      if (breaks.boundaryReasons() & (QTextBoundaryFinder::MandatoryBreak | QTextBoundaryFinder::SoftHyphen)) continue;
      const QChar before = text[at - 1];
      const QChar after = text[at];
      if (BreaksAfter(before) || before == QChar::ObjectReplacementCharacter ||
          after == QChar::ObjectReplacementCharacter)
        continue;
      // No joiner is in the copy yet, so this place is the same in the document. Blocks and
      // boundaries are walked forwards, which keeps the list rising as the binary searches need.
      joiners_.push_back(block.position() + int(at));
    }
  }
  // From the end, so that the places before stay where they are.
  for (auto at = joiners_.rbegin(); at != joiners_.rend(); ++at) {
    cursor.setPosition(*at);
    cursor.insertText(QString(QChar(kWordJoiner)));
  }
  cursor.endEditBlock();
  shownJoiners_.resize(joiners_.size());
  // Each joiner is pushed on by those before it: joiners before document places 3 and 5 stand at 3
  // and 6 in the copy.
  for (size_t k = 0; k < joiners_.size(); ++k) shownJoiners_[k] = joiners_[k] + int(k);
  built_ = true;
  busy_ = false;
}

// Needs joiner lists that match the copy, so it runs after Rebuild or CopySettings. Both block
// lists are walked in step; joiners add no blocks.
void SpaceBreakLayout::CopyLines() {
  busy_ = true;
  shown_->documentLayout()->documentSize();  // lays the copy out to its end
  QTextBlock block = document()->begin();
  for (QTextBlock shown = shown_->begin(); shown.isValid() && block.isValid();
       shown = shown.next(), block = block.next()) {
    const QTextLayout* from = shown.layout();
    QTextLayout* to = block.layout();
    to->setTextOption(from->textOption());
    to->beginLayout();
    for (int i = 0; i < from->lineCount(); ++i) {
      const QTextLine line = from->lineAt(i);
      // A line's end and the next line's start are converted alike, so a break beside a joiner
      // neither drops nor repeats a character. With joiners at copy places 3 and 6, a line over
      // copy places 0 to 7 becomes 5 document characters.
      const int start = FromShown(shown.position() + line.textStart());
      const int end = FromShown(shown.position() + line.textStart() + line.textLength());
      QTextLine copy = to->createLine();
      if (!copy.isValid()) break;
      copy.setLeadingIncluded(line.leadingIncluded());
      // Fixing the number of characters keeps Qt from choosing its own break here; the width
      // serves only for alignment.
      copy.setNumColumns(end - start, line.width());
      copy.setPosition(line.position());
    }
    to->endLayout();
    to->setPosition(from->position());
  }
  busy_ = false;
}

QVariant SpaceBreakLayout::loadResource(int type, const QUrl& name) {
  const QVariant resource = document()->resource(type, name);
  // Not nothing: Qt would then look for the name in the working folder.
  return resource.isNull() ? QVariant(QByteArray("")) : resource;
}

// Counts the joiners at or before the place, so the result is the character itself and not the
// joiner in front of it. With joiners_ 3 and 5, place 2 stays 2, 3 becomes 4 and 5 becomes 7.
int SpaceBreakLayout::ToShown(int position) const {
  return position + int(std::upper_bound(joiners_.begin(), joiners_.end(), position) - joiners_.begin());
}

// Counts only joiners strictly before the place, so both sides of a joiner lead to the same
// character: with joiners at 3 and 6, copy places 3 and 4 both give 3.
int SpaceBreakLayout::FromShown(int position) const {
  return position - int(std::lower_bound(shownJoiners_.begin(), shownJoiners_.end(), position) - shownJoiners_.begin());
}

void SpaceBreakLayout::draw(QPainter* painter, const PaintContext& context) {
  PaintContext shown = context;
  // A negative value is no plain text place and passes unchanged.
  if (context.cursorPosition >= 0) shown.cursorPosition = ToShown(context.cursorPosition);
  for (Selection& selection : shown.selections) {
    // A selection's cursor belongs to the document, so it is remade on the copy, anchor first to
    // keep its direction.
    QTextCursor cursor(shown_);
    cursor.setPosition(ToShown(selection.cursor.anchor()));
    cursor.setPosition(ToShown(selection.cursor.position()), QTextCursor::KeepAnchor);
    selection.cursor = cursor;
  }
  shown_->documentLayout()->draw(painter, shown);
}

int SpaceBreakLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
  const int at = shown_->documentLayout()->hitTest(point, accuracy);
  return at < 0 ? at : FromShown(at);
}

int SpaceBreakLayout::pageCount() const { return shown_->documentLayout()->pageCount(); }

QSizeF SpaceBreakLayout::documentSize() const { return shown_->documentLayout()->documentSize(); }

// Finds the copy's frame by its index in the same walk of both frame trees. A frame from
// elsewhere, or trees of different size, gives an empty rectangle.
QRectF SpaceBreakLayout::frameBoundingRect(QTextFrame* frame) const {
  std::vector<QTextFrame*> frames, shownFrames;
  CollectFrames(document()->rootFrame(), frames);
  CollectFrames(shown_->rootFrame(), shownFrames);
  const auto it = std::find(frames.begin(), frames.end(), frame);
  if (it == frames.end() || frames.size() != shownFrames.size()) return {};
  return shown_->documentLayout()->frameBoundingRect(shownFrames[size_t(it - frames.begin())]);
}

QRectF SpaceBreakLayout::blockBoundingRect(const QTextBlock& block) const {
  if (!block.isValid()) return {};
  return shown_->documentLayout()->blockBoundingRect(shown_->findBlockByNumber(block.blockNumber()));
}

}  // namespace hororo
