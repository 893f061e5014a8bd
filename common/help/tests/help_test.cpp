// The help viewer: contents read from the help file, pages and pictures shown from
// it, links followed inside it, one window per file, and files it cannot show.
#include <gtest/gtest.h>

#include <QApplication>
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
#include <QTextLayout>
#include <QTreeWidget>
#include <algorithm>

#include "common/forms/message_box.h"
#include "common/help/help_viewer.h"
#include "common/testing/message_box_recorder.h"
#include "common/testing/pack_faces.h"
#include "common/testing/scratch_folder.h"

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

// The text of the page shown, without the word joiners the viewer puts between the
// characters of a word.
QString PageText(const HelpWindow* help) { return help->PageView()->toPlainText().remove(QChar(0x2060)); }

// Finds `text` in the page shown, word joiners or not.
QTextCursor FindInPage(const HelpWindow* help, const QString& text) {
  QStringList characters;
  for (QChar c : text) characters.append(QRegularExpression::escape(QString(c)));
  return help->PageView()->document()->find(QRegularExpression(characters.join(QStringLiteral("\u2060?"))));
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
  // The words are there as written, the ideographic space too.
  EXPECT_TRUE(PageText(help).contains(QStringLiteral("ボタンを クリックすると、 いしが")));
  EXPECT_TRUE(PageText(help).contains(QStringLiteral("おしどりを　えらんで、")));
  // The joiners take no room.
  const QFontMetricsF metrics(help->PageView()->font());
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("くり\u2060っく")),
            metrics.horizontalAdvance(QStringLiteral("くりっく")));

  const auto isSpace = [](QChar c) { return c == u' ' || c == u'\u3000'; };
  QTextDocument* page = help->PageView()->document();
  bool longWordBroken = false;
  for (const qreal width : {180.0, 230.0, 290.0, 370.0, 460.0, 600.0}) {
    SCOPED_TRACE(width);
    page->setTextWidth(width);
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
      QTextLayout* layout = block.layout();
      const QString text = block.text();
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QString shown = text.mid(line.textStart(), line.textLength());
        EXPECT_LE(line.naturalTextWidth(), width) << shown.toStdString();
        if (i + 1 == layout->lineCount() || isSpace(shown.back())) continue;
        // A line that ends inside a word holds nothing but (a piece of) that word:
        // the word alone is longer than the line.
        EXPECT_FALSE(std::any_of(shown.begin(), shown.end(), isSpace)) << shown.toStdString();
        longWordBroken = true;
      }
    }
  }
  EXPECT_TRUE(longWordBroken);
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
      {"kobaru.chm", "ヘルプファイル「kobaru.chm」が見つかりません。"},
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
