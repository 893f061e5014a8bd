#pragma once
// Our help viewer for compiled HTML help files (.chm), standing in for the
// "display table of contents" call of the games' help buttons.
//
// A help window shows the file's table of contents as a tree (read from the
// file's .hhc sitemap) beside a page view that reads pages and pictures straight
// out of the file through chmlib and follows the links between them.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "common/helpfile/help_file.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace hororo {

// Opens `fileName` (resolved against the working folder) in the help window at its
// table of contents. Opening the same file again brings its window to the front.
// A missing file or one that is not a compiled help file is reported in the
// viewer's own message box; nothing is thrown into the caller. Returns whether the
// help window is showing.
bool ShowHelpContents(const QString& fileName, QWidget* caller);

// The help window open for `fileName` (resolved as above), or nullptr.
class HelpWindow;
HelpWindow* FindHelpWindow(const QString& fileName);

// The page view: pages, style sheets and pictures come from the help file. Pages
// have addresses of the form "chm:/folder/page.html#part". Its lines break only
// between words (see SpaceBreakLayout); its text is the page's own.
class HelpPageView : public QTextBrowser {
  Q_OBJECT
 public:
  HelpPageView(const HelpFile& file, QWidget* parent = nullptr);

  // The address of a page named by a contents entry or a link ("page.html",
  // "/folder/page.html#part", "ms-its:name.chm::/page.html"), taken relative to `base`.
  static QUrl PageUrl(const QString& reference, const QUrl& base);
  // The page shown now, as a path inside the file with its "#part" ("/index.html#top").
  QString PagePath() const;

  QVariant loadResource(int type, const QUrl& name) override;

 private:
  const HelpFile& file_;
};

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // Takes the opened file. `owner` (may be null) keeps the window above it and
  // frees it with itself.
  HelpWindow(std::unique_ptr<HelpFile> file, QWidget* owner);
  ~HelpWindow() override;

  const HelpFile& File() const { return *file_; }
  QTreeWidget* ContentsTree() const { return tree_; }
  HelpPageView* PageView() const { return view_; }

  // The contents tree as shown, in reading order, with each entry's depth.
  std::vector<HelpTopic> ShownContents() const;
  QStringList ContentsTitles() const;
  // The page shown now (see HelpPageView::PagePath) and its title.
  QString CurrentPage() const;
  QString CurrentTitle() const;
  // The link targets of the page shown now, as written in the page.
  QStringList Links() const;
  // Follows a link of the page shown now as a click on it would. False (nothing
  // happens) when the page has no such link.
  bool FollowLink(const QString& href);
  // Brings the window to the front (restoring it when minimised).
  void BringToFront();

 private:
  void BuildContents();
  void OpenAnchor(const QUrl& url);
  void ContentsItemChosen(QTreeWidgetItem* item);
  void SyncContents(const QUrl& shown);
  void UpdateButtons();
  QList<QTreeWidgetItem*> ItemsInOrder() const;

  std::unique_ptr<HelpFile> file_;
  QTreeWidget* tree_ = nullptr;
  HelpPageView* view_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* forward_ = nullptr;
  QPushButton* home_ = nullptr;
  QUrl homePage_;
};

}  // namespace hororo
