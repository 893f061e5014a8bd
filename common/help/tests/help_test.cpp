// The help viewer: contents read from the help file, pages and pictures shown from
// it, links followed inside it, one window per file, and files it cannot show.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "common/forms/message_box.h"
#include "common/help/help_viewer.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/pack_faces.h"
#include "common/testing/qt_print.h"
#include "common/testing/scratch_folder.h"
#include "declared_programs.h"

namespace hororo {

namespace {

using testing::MessageBoxRecorder;

const QString kFixtureDir = QStringLiteral(HELP_FIXTURE_DIR);

using testing::WorkingFolder;

// Deletes the windows closed during a test (they free themselves on close).
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

int HelpWindowCount() {
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<HelpWindow*>(w)) ++count;
  return count;
}

// The text of the page shown.
QString PageText(const HelpWindow* help) { return help->PageView()->toPlainText(); }

// Finds `text` in the page shown.
QTextCursor FindInPage(const HelpWindow* help, const QString& text) { return help->PageView()->document()->find(text); }

// Lays the page view's text out `width` pixels wide, as the view does for a window
// of that width.
void SetPageWidth(HelpWindow* help, int width) {
  help->PageView()->setLineWrapMode(QTextEdit::FixedPixelWidth);
  help->PageView()->setLineWrapColumnOrWidth(width);
}

// The lines of the page shown as the view lays them out, block by block.
std::vector<QStringList> PageLines(const HelpWindow* help) {
  std::vector<QStringList> lines;
  for (QTextBlock block = help->PageView()->document()->begin(); block.isValid(); block = block.next()) {
    QStringList texts;
    for (int i = 0; i < block.layout()->lineCount(); ++i) {
      const QTextLine line = block.layout()->lineAt(i);
      texts.append(block.text().mid(line.textStart(), line.textLength()));
    }
    lines.push_back(texts);
  }
  return lines;
}

bool IsWordGap(QChar c) { return c == u' ' || c == u'\u3000'; }

// Checks that the lines of the page shown break only after a space, unless a line
// holds nothing but (a piece of) one word, which is then longer than the line.
// Returns whether a word was broken so.
bool ExpectLinesBreakBetweenWords(const HelpWindow* help) {
  bool wordBroken = false;
  for (const QStringList& block : PageLines(help)) {
    for (qsizetype i = 0; i + 1 < block.size(); ++i) {
      const QString& shown = block[i];
      if (shown.isEmpty() || IsWordGap(shown.back())) continue;
      EXPECT_FALSE(std::any_of(shown.begin(), shown.end(), IsWordGap))
          << "a word cut in two after \"" << shown.toStdString() << "\"";
      wordBroken = true;
    }
  }
  return wordBroken;
}

// Each test opens the fixture from the folder it was compiled into, under a caller
// window that frees the help window at the end of the test.
class HelpViewerTest : public ::testing::Test {
 protected:
  HelpWindow* Open() {
    EXPECT_TRUE(ShowHelpContents(QStringLiteral("fixture.chm"), &caller_));
    return FindHelpWindow(QStringLiteral("fixture.chm"));
  }
  WorkingFolder folder_{kFixtureDir};
  MessageBoxRecorder boxes_;
  QWidget caller_;
};

TEST_F(HelpViewerTest, OpensAtTheContentsWithTheFirstPageShown) {
  HelpWindow* help = Open();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(boxes_.Boxes().empty());
  EXPECT_TRUE(help->isVisible());
  testing::ExpectPackFaces(*help);
  EXPECT_EQ(help->windowTitle(), QStringLiteral("ためしの　ヘルプ"));
  const std::vector<HelpTopic> expected = {{"はじめに", "/index.html", 0},
                                           {"あそびかた", "/asobikata.html", 0},
                                           {"ボタンの　つかいかた", "/botan.html", 1},
                                           {"おわりに & まとめ", "/index.html#owari", 0}};
  EXPECT_EQ(help->ShownContents(), expected);
  EXPECT_EQ(help->CurrentPage(), QStringLiteral("/index.html"));
  EXPECT_EQ(help->CurrentTitle(), QStringLiteral("はじめに"));
  EXPECT_TRUE(PageText(help).contains(QStringLiteral("これは　ためしの　ヘルプです。")));
  ASSERT_NE(help->ContentsTree()->currentItem(), nullptr);
  EXPECT_EQ(help->ContentsTree()->currentItem()->text(0), QStringLiteral("はじめに"));
}

TEST_F(HelpViewerTest, FindsContentsTheProjectDidNotNameAndCaptionsWithTheFileName) {
  // bare.chm: no title and no record of its .hhc, which it still holds.
  ASSERT_TRUE(ShowHelpContents(QStringLiteral("bare.chm"), &caller_));
  HelpWindow* help = FindHelpWindow(QStringLiteral("bare.chm"));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->windowTitle(), QStringLiteral("bare.chm"));
  EXPECT_EQ(help->ContentsTitles(), (QStringList{"はじめに", "あそびかた", "ボタンの　つかいかた", "おわりに & まとめ"}));
  EXPECT_EQ(help->CurrentPage(), QStringLiteral("/index.html"));
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(HelpViewerTest, FollowsLinksAndContentsEntriesInsideTheFile) {
  HelpWindow* help = Open();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->Links(), QStringList{QStringLiteral("asobikata.html")});
  EXPECT_FALSE(help->FollowLink(QStringLiteral("botan.html")));  // not a link of this page
  EXPECT_EQ(help->CurrentPage(), QStringLiteral("/index.html"));

  ASSERT_TRUE(help->FollowLink(QStringLiteral("asobikata.html")));
  EXPECT_EQ(help->CurrentPage(), QStringLiteral("/asobikata.html"));
  EXPECT_EQ(help->CurrentTitle(), QStringLiteral("あそびかた"));
  EXPECT_EQ(help->ContentsTree()->currentItem()->text(0), QStringLiteral("あそびかた"));

  // A page that declares its charset in the short form.
  ASSERT_TRUE(help->FollowLink(QStringLiteral("botan.html")));
  EXPECT_EQ(help->CurrentTitle(), QStringLiteral("ボタンの　つかいかた"));
  EXPECT_TRUE(PageText(help).contains(QStringLiteral("せいかい！")));

  // Choosing a contents entry shows its page, at its part.
  QTreeWidgetItem* last = help->ContentsTree()->topLevelItem(2);
  help->ContentsTree()->setCurrentItem(last);
  EXPECT_EQ(help->CurrentPage(), QStringLiteral("/index.html#owari"));
  help->PageView()->backward();
  EXPECT_EQ(help->CurrentPage(), QStringLiteral("/botan.html"));
  EXPECT_EQ(help->ContentsTree()->currentItem()->text(0), QStringLiteral("ボタンの　つかいかた"));
}

TEST_F(HelpViewerTest, ReadsAPageInTheCharsetItDeclares) {
  // EUC-JP, which neither UTF-8 nor the file's language code page (Shift_JIS) would read.
  HelpWindow* help = Open();
  ASSERT_NE(help, nullptr);
  help->PageView()->setSource(QUrl(QStringLiteral("chm:/eucjp.html")));
  EXPECT_EQ(help->CurrentTitle(), QStringLiteral("むかしの　ページ"));
  EXPECT_TRUE(PageText(help).contains(QStringLiteral("EUC-JPで　かいた　ページです。")));
}

TEST_F(HelpViewerTest, AClickOnALinkOpensItsPage) {
  HelpWindow* help = Open();
  ASSERT_NE(help, nullptr);
  QTextBrowser* view = help->PageView();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  const QTextCursor link = FindInPage(help, QStringLiteral("あそびかた"));
  ASSERT_FALSE(link.isNull());
  QTextCursor inside = link;
  inside.setPosition(link.selectionStart() + 1);
  const QPoint at = view->cursorRect(inside).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(help->CurrentPage(), QStringLiteral("/asobikata.html"));
}

TEST_F(HelpViewerTest, ShowsThePicturesOfThePage) {
  HelpWindow* help = Open();
  ASSERT_NE(help, nullptr);
  const QVariant picture = help->PageView()->loadResource(QTextDocument::ImageResource, QUrl("maru.png"));
  const QImage decoded = QImage::fromData(picture.toByteArray());
  EXPECT_EQ(decoded.size(), QSize(48, 48));
  EXPECT_FALSE(help->PageView()->loadResource(QTextDocument::ImageResource, QUrl("nai.png")).isValid());

  // The red ring of the picture is drawn in the page.
  const QImage shown = help->PageView()->viewport()->grab().toImage();
  int red = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
    }
  EXPECT_GT(red, 100);
}

TEST_F(HelpViewerTest, LinesBreakOnlyBetweenWordsUnlessAWordIsLongerThanTheLine) {
  HelpWindow* help = Open();
  ASSERT_NE(help, nullptr);
  help->PageView()->setSource(QUrl(QStringLiteral("chm:/nagai.html")));
  ASSERT_EQ(help->CurrentPage(), QStringLiteral("/nagai.html"));
  // The words are there as written, the ideographic space too, and nothing between
  // their characters.
  EXPECT_TRUE(PageText(help).contains(QStringLiteral("ボタンを クリックすると、 いしが")));
  EXPECT_TRUE(PageText(help).contains(QStringLiteral("おしどりを　えらんで、")));
  EXPECT_TRUE(PageText(help).contains(QStringLiteral("じゅげむじゅげむごこうのすりきれ")));

  bool longWordBroken = false;
  for (const int width : {180, 230, 290, 370, 460, 600}) {
    SCOPED_TRACE(width);
    SetPageWidth(help, width);
    for (QTextBlock block = help->PageView()->document()->begin(); block.isValid(); block = block.next())
      for (int i = 0; i < block.layout()->lineCount(); ++i)
        EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth(), width);
    longWordBroken |= ExpectLinesBreakBetweenWords(help);
  }
  EXPECT_TRUE(longWordBroken);
}

// Spaces written as character references are places to break as the spaces written
// as themselves are, and an ideographic space keeps its width; a no-break space
// keeps its two words together.
TEST_F(HelpViewerTest, SpacesWrittenAsReferencesAreWordGapsToo) {
  HelpWindow* help = Open();
  ASSERT_NE(help, nullptr);
  help->PageView()->setSource(QUrl(QStringLiteral("chm:/kuuhaku.html")));
  ASSERT_EQ(help->CurrentPage(), QStringLiteral("/kuuhaku.html"));
  const QFontMetricsF metrics(help->PageView()->font());
  // Room for one word of ten kana and a little more, not for two.
  SetPageWidth(help, int(metrics.horizontalAdvance(QStringLiteral("あ")) * 13 + 2 * 12));
  const std::vector<QStringList> lines = PageLines(help);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], (QStringList{"あいうえおかきくけこ ", "さしすせそたちつてと\u3000", "なにぬねのはひふへほ\u3000",
                                   "まみむめもやゆよらり"}));
  // "…げ&nbsp;ござ…" is one word, longer than the line.
  ASSERT_GE(lines[1].size(), 2);
  EXPECT_TRUE(lines[1][0].contains(QStringLiteral("げ\u00a0ご"))) << lines[1][0].toStdString();
}

TEST_F(HelpViewerTest, OpeningAgainBringsTheSameWindowBack) {
  HelpWindow* first = Open();
  ASSERT_NE(first, nullptr);
  first->showMinimized();
  HelpWindow* second = Open();
  EXPECT_EQ(second, first);
  EXPECT_FALSE(second->isMinimized());
  EXPECT_EQ(HelpWindowCount(), 1);
  // Opened by its full name, it is still the same file.
  EXPECT_TRUE(ShowHelpContents(QDir(kFixtureDir).absoluteFilePath("fixture.chm"), &caller_));
  EXPECT_EQ(HelpWindowCount(), 1);

  // A closed window is gone; the next request opens a new one.
  first->close();
  FlushDeletes();
  EXPECT_EQ(FindHelpWindow(QStringLiteral("fixture.chm")), nullptr);
  EXPECT_EQ(HelpWindowCount(), 0);
  HelpWindow* third = Open();
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(third->isVisible());
  EXPECT_EQ(HelpWindowCount(), 1);
  EXPECT_TRUE(boxes_.Boxes().empty());
}

// ---------------------------------------------------------------------------
// The pack's own help files (those its programs declare), against the pages they are
// compiled from.

// The visible text of a help page from its source, block by block in reading order:
// each heading, paragraph and list item with its tags dropped and each run of
// white space but the ideographic space read as one space.
QStringList SourceBlocks(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QString html = QString::fromUtf8(file.readAll());
  static const QRegularExpression element(QStringLiteral(R"(<(h[1-6]|p|li)\b[^>]*>(.*?)</\1>)"),
                                          QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  static const QRegularExpression spaces(QStringLiteral("[ \t\r\n]+"));
  QStringList blocks;
  for (const QRegularExpressionMatch& m : element.globalMatch(html)) {
    const QString text = m.captured(2).remove(tag).replace(spaces, QStringLiteral(" ")).trimmed();
    if (!text.isEmpty()) blocks.append(text);
  }
  return blocks;
}

// The blocks of the page shown as the view holds them, without those that hold only
// white space or a picture.
QStringList ShownBlocks(const QTextDocument& page) {
  QStringList blocks;
  for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
    const QString text = block.text().trimmed();
    if (!text.isEmpty() && text != QString(QChar::ObjectReplacementCharacter)) blocks.append(text);
  }
  return blocks;
}

// Opens each of the pack's help files in turn and calls `check` on each page of its
// contents, with the path of the page's source. Every page of the help project is in
// the contents.
template <class F>
void ForEveryPackPage(F check) {
  int files = 0;
  for (const pack::DeclaredProgram& program : pack::DeclaredPrograms()) {
    if (program.helpFile.empty()) continue;
    ++files;
    SCOPED_TRACE(program.helpFile);
    QWidget caller;
    const QString file = QStringLiteral(HORORO_RUN_DIR "/") + QString::fromStdString(program.helpFile);
    ASSERT_TRUE(ShowHelpContents(file, &caller)) << file.toStdString();
    HelpWindow* help = FindHelpWindow(file);
    ASSERT_NE(help, nullptr);
    QStringList seen;
    for (const HelpTopic& topic : help->ShownContents()) {
      const QString page = QUrl(topic.local).path();
      if (seen.contains(page)) continue;
      seen.append(page);
      SCOPED_TRACE(page.toStdString());
      help->PageView()->setSource(QUrl(QStringLiteral("chm:") + page));
      ASSERT_EQ(help->CurrentPage(), page);
      check(help, QDir(QString::fromStdString(program.helpFolder)).filePath(page.mid(1)));
    }
    QStringList pages;
    for (const std::string& page : program.helpPages) pages.append(u'/' + QString::fromStdString(page));
    seen.sort();
    pages.sort();
    EXPECT_EQ(seen, pages);
  }
  EXPECT_GT(files, 0);
}

// What a screen reader reads, what a copy (and so a drag) takes and what a search
// finds is the page's own text: block by block the source's headings, paragraphs
// and items, "コバルって なあに？" and not "コ⁠バ⁠ル⁠っ⁠て な⁠あ⁠に⁠？".
TEST(PackHelp, EveryPageReadsAsItsOwnTextAloudOnTheClipboardAndToASearch) {
  ForEveryPackPage([&](HelpWindow* help, const QString& source) {
    HelpPageView* view = help->PageView();
    const QStringList expected = SourceBlocks(source);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(ShownBlocks(*view->document()), expected);

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(face, nullptr);
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    const QString read = text->text(0, text->characterCount());
    QTextDocument heard;
    heard.setPlainText(read);
    EXPECT_EQ(ShownBlocks(heard), expected);

    view->selectAll();
    view->copy();
    QTextDocument copied;
    copied.setPlainText(QGuiApplication::clipboard()->text());
    EXPECT_EQ(ShownBlocks(copied), expected);

    for (const QString& block : expected) EXPECT_FALSE(view->document()->find(block).isNull()) << block.toStdString();
  });
}

// At every width the lines break only between words, and what is read out of the
// view's layout (the cursor's place, a screen reader's character places) is where
// the text is drawn: a point inside a character's place hits that character.
TEST(PackHelp, EveryPageBreaksBetweenWordsAndIsReadWhereItIsDrawn) {
  ForEveryPackPage([&](HelpWindow* help, const QString&) {
    HelpPageView* view = help->PageView();
    for (const int width : {260, 420, 700}) {
      SCOPED_TRACE(width);
      SetPageWidth(help, width);
      ExpectLinesBreakBetweenWords(help);
      const QTextDocument* page = view->document();
      QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(view)->textInterface();
      int hits = 0;
      for (int at = 0; at + 1 < page->characterCount(); ++at) {
        QTextCursor cursor(const_cast<QTextDocument*>(page));
        cursor.setPosition(at);
        const QRect left = view->cursorRect(cursor);
        cursor.setPosition(at + 1);
        const QRect right = view->cursorRect(cursor);
        // Characters wide enough to aim at inside, on one line.
        if (right.top() != left.top() || right.left() - left.left() < 8) continue;
        const QPoint inside(left.left() + (right.left() - left.left()) / 4, left.center().y());
        EXPECT_EQ(view->cursorForPosition(inside).position(), at) << QString(page->characterAt(at)).toStdString();
        // A screen reader's place of the character, on the screen, leads back to it.
        EXPECT_EQ(text->offsetAtPoint(view->viewport()->mapToGlobal(inside)), at);
        ++hits;
      }
      EXPECT_GT(hits, 20);
    }
  });
}

TEST(HelpViewer, FilesItCannotShowAreReportedAndTheCallerGoesOn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  write("text.chm", "<html><body>ヘルプではない</body></html>");
  write("empty.chm", "");
  write("broken.chm", QByteArray("ITSF") + QByteArray(60, '\x01'));
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.chm"));
  WorkingFolder folder(dir.path());
  struct Case {
    QString name;
    QString text;
  };
  const std::vector<Case> cases = {
      {"missing.chm", "ヘルプファイル「missing.chm」が見つかりません。"},
      {"folder.chm", "ヘルプファイル「folder.chm」が見つかりません。"},
      {"text.chm", "「text.chm」はヘルプファイルではありません。"},
      {"empty.chm", "「empty.chm」はヘルプファイルではありません。"},
      {"broken.chm", "「broken.chm」はヘルプファイルではありません。"},
  };
  QWidget caller;
  for (const Case& c : cases) {
    for (QWidget* owner : {&caller, static_cast<QWidget*>(nullptr)}) {
      MessageBoxRecorder boxes;
      bool shown = true;
      EXPECT_NO_THROW(shown = ShowHelpContents(c.name, owner)) << c.name.toStdString();
      EXPECT_FALSE(shown) << c.name.toStdString();
      ASSERT_EQ(boxes.Boxes().size(), 1u) << c.name.toStdString();
      const MessageBoxRequest& box = boxes.Boxes()[0];
      EXPECT_EQ(box.title, QStringLiteral("ヘルプ"));
      EXPECT_EQ(box.text, c.text);
      EXPECT_EQ(box.icon, MessageBoxRequest::Icon::Warning);
      EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
      EXPECT_EQ(FindHelpWindow(c.name), nullptr);
    }
  }
  EXPECT_EQ(HelpWindowCount(), 0);
}

}  // namespace
}  // namespace hororo
