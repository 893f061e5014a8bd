#include "common/help/help_viewer.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "common/core/error.h"
#include "common/forms/forms.h"
#include "common/forms/message_box.h"
#include "common/forms/program.h"
#include "common/help/space_break_layout.h"

namespace hororo {

namespace {

// Addresses of pages inside the open help file.
const QString kScheme = QStringLiteral("chm");

// Item data role holding a contents entry's page address.
constexpr int kPageRole = Qt::UserRole;

// The longest character reference worth reading ("&#x3000;", "&#12288;"): an '&'
// whose ';' is not within this many characters is left as written, so that a page
// with many a lone '&' costs no look-ahead to its end for each of them.
constexpr qsizetype kLongestReference = 12;

// The character of a numeric character reference (what stands between "&#" and
// ';': "12288", "x3000"), or 0.
char32_t NumericReference(QStringView digits) {
  bool ok = false;
  const bool hex = !digits.isEmpty() && (digits[0] == u'x' || digits[0] == u'X');
  const uint code = hex ? digits.sliced(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
  return ok && code <= 0x10FFFF ? code : 0;
}

// Prepares the text of a help page for the page view, leaving tags, comments and
// the text of title, style and script elements alone. Qt's HTML reader folds every
// white space, the ideographic space U+3000 too, into one narrow space, which would
// squeeze the word gaps of the pages: each ideographic space, written as itself or
// as a numeric character reference, is wrapped so that it stays as written. (Lines
// break only between words through the page view's layout, SpaceBreakLayout; the
// text itself stays as the page has it.)
QString PreparePageText(const QString& html) {
  constexpr char16_t kIdeographicSpace = u'\u3000';
  const QString kept = QStringLiteral("<span style=\"white-space:pre-wrap\">\u3000</span>");
  QString out;
  out.reserve(html.size() + html.size() / 4);
  qsizetype i = 0;
  while (i < html.size()) {
    const QChar c = html[i];
    if (c == u'&') {
      qsizetype end = i + 1;
      const qsizetype limit = std::min(html.size(), i + kLongestReference);
      while (end < limit && html[end] != u';' && html[end] != u'&' && html[end] != u'<') ++end;
      if (end < limit && html[end] == u';' && html[i + 1] == u'#' &&
          NumericReference(QStringView(html).sliced(i + 2, end - i - 2)) == kIdeographicSpace) {
        out += kept;
        i = end + 1;
      } else {
        out += c;
        ++i;
      }
      continue;
    }
    if (c != u'<') {
      if (c == kIdeographicSpace) {
        out += kept;
      } else {
        out += c;
      }
      ++i;
      continue;
    }
    // Copy the tag, or the comment, whole.
    qsizetype end;
    if (html.mid(i, 4) == u"<!--") {
      end = html.indexOf(QStringLiteral("-->"), i + 4);
      end = end < 0 ? html.size() : end + 3;
    } else {
      QChar quote;
      end = i + 1;
      while (end < html.size()) {
        const QChar t = html[end++];
        if (!quote.isNull()) {
          if (t == quote) quote = QChar();
        } else if (t == u'"' || t == u'\'') {
          quote = t;
        } else if (t == u'>') {
          break;
        }
      }
    }
    const QString tag = html.mid(i, end - i);
    out += tag;
    i = end;
    // The text of these elements is no flowing text: copy it up to the end tag.
    static const QRegularExpression raw(QStringLiteral("^<(title|style|script)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto match = raw.match(tag); match.hasMatch()) {
      const qsizetype close = html.indexOf(QStringLiteral("</") + match.captured(1), i, Qt::CaseInsensitive);
      const qsizetype stop = close < 0 ? html.size() : close;
      out += html.mid(i, stop - i);
      i = stop;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Open help windows, one per file.

std::map<QString, QPointer<HelpWindow>>& OpenWindows() {
  static std::map<QString, QPointer<HelpWindow>> windows;
  return windows;
}

QString ResolvedPath(const QString& fileName) { return QDir::current().absoluteFilePath(fileName); }

QString WindowKey(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// A window nobody owns is freed when the program's event loop ends.
void FreeAtQuit(HelpWindow* window) {
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [window] { delete window; });
}

// The contents tree. Where a screen reader's bridge is on, every move of the tree's
// current entry or selection is announced with an interface for the entry, which
// Qt 6.4's tree makes anew each time and keeps to the end of the program: a few
// hundred bytes each time. The window itself marks the entry of the page shown:
// while it is being made, and after a link or a button has shown another page.
// Those marks go unannounced (the child is not in the tree then, and a screen
// reader told of a focus there would be misled), so that opening and closing the
// window keeps nothing. A move made in the tree, with the keys or the mouse, is
// announced as usual.
class ContentsTreeWidget : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

  // Makes `item` the current entry without telling a screen reader.
  void MarkQuietly(QTreeWidgetItem* item) {
    quiet_ = true;
    setCurrentItem(item);
    quiet_ = false;
  }

 protected:
  // The tree view's own steps add only the announcements (and, for a view that
  // shows the focus across all columns, which this one does not, a repaint): the
  // item view's steps do the rest.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    if (quiet_)
      QAbstractItemView::currentChanged(current, previous);
    else
      QTreeWidget::currentChanged(current, previous);
  }
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
    if (quiet_)
      QAbstractItemView::selectionChanged(selected, deselected);
    else
      QTreeWidget::selectionChanged(selected, deselected);
  }

 private:
  bool quiet_ = false;
};

void ReportHelpProblem(const QString& text, QWidget* caller) {
  MessageBoxRequest request;
  request.title = QStringLiteral("ヘルプ");
  request.text = text;
  request.icon = MessageBoxRequest::Icon::Warning;
  request.buttons = {QStringLiteral("OK")};
  ShowMessageBox(request, caller);
}

}  // namespace

// ===========================================================================

HelpPageView::HelpPageView(const HelpFile& file, QWidget* parent) : QTextBrowser(parent), file_(file) {
  // Links are followed by the window, which keeps them inside the help file.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  document()->setDocumentLayout(new SpaceBreakLayout(document()));
}

QUrl HelpPageView::PageUrl(const QString& reference, const QUrl& base) {
  QString ref = reference.trimmed();
  // "ms-its:name.chm::/page.html" and "name.chm::/page.html" name a page of this file.
  if (const qsizetype sep = ref.indexOf(QStringLiteral("::")); sep >= 0) ref = HelpPathInFile(ref.mid(sep + 2));
  ref.replace(u'\\', u'/');
  QUrl url(ref, QUrl::TolerantMode);
  if (!url.isRelative()) return url;
  const QUrl root = base.isValid() && base.scheme() == kScheme ? base : QUrl(kScheme + QStringLiteral(":/"));
  return root.resolved(url);
}

QString HelpPageView::PagePath() const {
  const QUrl page = source();
  if (page.isEmpty()) return {};
  QString path = page.path();
  if (page.hasFragment()) path += u'#' + page.fragment();
  return path;
}

QVariant HelpPageView::loadResource(int type, const QUrl& name) {
  const QUrl url = name.isRelative() ? PageUrl(name.toString(), source()) : name;
  std::optional<QByteArray> data;
  if (url.scheme() == kScheme) data = file_.Read(url.path());
  if (!data) {
    if (type != QTextDocument::HtmlResource) return {};
    // A page the file does not hold gets a short notice instead of a blank view.
    return QStringLiteral("<html><body><p>ページ「%1」が　みつかりません。</p></body></html>")
        .arg(url.toDisplayString(QUrl::RemoveScheme).toHtmlEscaped());
  }
  switch (type) {
    case QTextDocument::HtmlResource:
      return PreparePageText(file_.DecodeText(*data));
    case QTextDocument::StyleSheetResource:
      return QString::fromUtf8(*data);
    default:
      return *data;  // pictures: the document decodes the bytes itself
  }
}

// ===========================================================================

HelpWindow::HelpWindow(std::unique_ptr<HelpFile> file, QWidget* owner)
    : QWidget(owner, Qt::Window), file_(std::move(file)) {
  setAttribute(Qt::WA_DeleteOnClose);
  const QString caption = file_->Title().isEmpty() ? QFileInfo(file_->Path()).fileName() : file_->Title();
  setWindowTitle(caption);
  // Own font: an owner's small form font must not shrink the help text.
  setFont(MakeFont(fonts::kPGothic, 16));

  back_ = new QPushButton(QStringLiteral("◀ もどる"), this);
  forward_ = new QPushButton(QStringLiteral("すすむ ▶"), this);
  home_ = new QPushButton(QStringLiteral("はじめの　ページ"), this);
  for (QPushButton* button : {back_, forward_, home_}) button->setAutoDefault(false);

  tree_ = new ContentsTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  tree_->setRootIsDecorated(true);
  tree_->header()->setStretchLastSection(true);

  view_ = new HelpPageView(*file_, this);
  view_->setFont(MakeFont(fonts::kPGothic, 18));
  view_->document()->setDocumentMargin(12);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(tree_);
  splitter->addWidget(view_);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setChildrenCollapsible(false);
  splitter->setSizes({230, 730});

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(back_);
  buttons->addWidget(forward_);
  buttons->addWidget(home_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(buttons);
  layout->addWidget(splitter, 1);
  resize(960, 680);
  // Whole on a small screen too, as the games' windows are.
  FitToScreen(this, QSize(960, 680));

  connect(back_, &QPushButton::clicked, this, Guard([this] { view_->backward(); }));
  connect(forward_, &QPushButton::clicked, this, Guard([this] { view_->forward(); }));
  connect(home_, &QPushButton::clicked, this, Guard([this] {
            if (homePage_.isValid()) view_->setSource(homePage_);
          }));
  connect(view_, &QTextBrowser::anchorClicked, this, Guard([this](const QUrl& url) { OpenAnchor(url); }));
  connect(view_, &QTextBrowser::sourceChanged, this, Guard([this](const QUrl& page) {
            SyncContents(page);
            UpdateButtons();
          }));
  connect(view_, &QTextBrowser::historyChanged, this, Guard([this] { UpdateButtons(); }));
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          Guard([this](QTreeWidgetItem* item, QTreeWidgetItem*) { ContentsItemChosen(item); }));
  connect(tree_, &QTreeWidget::itemClicked, this,
          Guard([this](QTreeWidgetItem* item, int) { ContentsItemChosen(item); }));

  BuildContents();
  // The first page of the contents, or the file's default page when the contents name none.
  for (QTreeWidgetItem* item : ItemsInOrder()) {
    const QUrl page = item->data(0, kPageRole).toUrl();
    if (page.isValid()) {
      homePage_ = page;
      break;
    }
  }
  if (!homePage_.isValid() && !file_->DefaultTopic().isEmpty())
    homePage_ = HelpPageView::PageUrl(file_->DefaultTopic(), {});
  if (homePage_.isValid()) view_->setSource(homePage_);
  UpdateButtons();
}

HelpWindow::~HelpWindow() {
  // The page view reads from the file: it goes first.
  delete view_;
}

void HelpWindow::BuildContents() {
  const QUrl base = HelpPageView::PageUrl(file_->ContentsFolder(), {});
  std::vector<QTreeWidgetItem*> path;  // the last item on each level
  const int rowHeight = tree_->fontMetrics().height() + 10;
  for (const HelpTopic& topic : file_->Contents()) {
    const auto depth = static_cast<size_t>(topic.depth);
    path.resize(std::min(depth, path.size()));
    auto* item = path.empty() ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(path.back());
    item->setText(0, topic.title.isEmpty() ? topic.local : topic.title);
    item->setToolTip(0, item->text(0));
    item->setSizeHint(0, QSize(0, rowHeight));  // roomy rows for small fingers on the mouse
    if (!topic.local.isEmpty()) item->setData(0, kPageRole, HelpPageView::PageUrl(topic.local, base));
    path.push_back(item);
  }
  tree_->expandAll();
}

QList<QTreeWidgetItem*> HelpWindow::ItemsInOrder() const {
  QList<QTreeWidgetItem*> items;
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) items.append(*it);
  return items;
}

std::vector<HelpTopic> HelpWindow::ShownContents() const {
  std::vector<HelpTopic> shown;
  for (QTreeWidgetItem* item : ItemsInOrder()) {
    int depth = 0;
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) ++depth;
    const QUrl page = item->data(0, kPageRole).toUrl();
    QString local = page.isValid() ? page.path() : QString();
    if (page.hasFragment()) local += u'#' + page.fragment();
    shown.push_back({item->text(0), local, depth});
  }
  return shown;
}

QStringList HelpWindow::ContentsTitles() const {
  QStringList titles;
  for (QTreeWidgetItem* item : ItemsInOrder()) titles.append(item->text(0));
  return titles;
}

QString HelpWindow::CurrentPage() const { return view_->PagePath(); }

QString HelpWindow::CurrentTitle() const { return view_->documentTitle(); }

QStringList HelpWindow::Links() const {
  QStringList links;
  for (QTextBlock block = view_->document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (format.isAnchor() && !format.anchorHref().isEmpty() && !links.contains(format.anchorHref()))
        links.append(format.anchorHref());
    }
  }
  return links;
}

bool HelpWindow::FollowLink(const QString& href) {
  if (!Links().contains(href)) return false;
  OpenAnchor(HelpPageView::PageUrl(href, view_->source()));
  return true;
}

void HelpWindow::BringToFront() {
  if (isMinimized()) showNormal();
  hororo::BringToFront(this);
}

void HelpWindow::OpenAnchor(const QUrl& url) {
  const QUrl target = url.isRelative() ? HelpPageView::PageUrl(url.toString(), view_->source()) : url;
  const QString scheme = target.scheme().toLower();
  if (scheme == kScheme) {
    view_->setSource(target);
  } else if (scheme == u"ms-its" || scheme == u"mk") {
    view_->setSource(HelpPageView::PageUrl(target.toString(), view_->source()));
  } else if (scheme == u"http" || scheme == u"https" || scheme == u"mailto") {
    QDesktopServices::openUrl(target);
  }
}

void HelpWindow::ContentsItemChosen(QTreeWidgetItem* item) {
  if (!item) return;
  const QUrl page = item->data(0, kPageRole).toUrl();
  if (page.isValid() && page != view_->source()) view_->setSource(page);
}

// Marks the contents entry of the page shown now: the entry naming the same part,
// or else the first entry naming the same page.
void HelpWindow::SyncContents(const QUrl& shown) {
  QTreeWidgetItem* match = nullptr;
  QTreeWidgetItem* samePage = nullptr;
  for (QTreeWidgetItem* item : ItemsInOrder()) {
    const QUrl page = item->data(0, kPageRole).toUrl();
    if (!page.isValid()) continue;
    if (page == shown) {
      match = item;
      break;
    }
    if (!samePage && page.adjusted(QUrl::RemoveFragment).path().compare(shown.path(), Qt::CaseInsensitive) == 0)
      samePage = item;
  }
  if (!match) match = samePage;
  if (!match || match == tree_->currentItem()) return;
  const QSignalBlocker quiet(tree_);
  static_cast<ContentsTreeWidget*>(tree_)->MarkQuietly(match);
  tree_->scrollToItem(match);
}

void HelpWindow::UpdateButtons() {
  back_->setEnabled(view_->isBackwardAvailable());
  forward_->setEnabled(view_->isForwardAvailable());
  home_->setEnabled(homePage_.isValid());
}

// ===========================================================================

HelpWindow* FindHelpWindow(const QString& fileName) {
  auto& windows = OpenWindows();
  const auto it = windows.find(WindowKey(ResolvedPath(fileName)));
  return it == windows.end() ? nullptr : it->second.data();
}

bool ShowHelpContents(const QString& fileName, QWidget* caller) {
  try {
    const QString path = ResolvedPath(fileName);
    if (!QFileInfo(path).isFile()) {
      ReportHelpProblem(QStringLiteral("ヘルプファイル「%1」が見つかりません。").arg(fileName), caller);
      return false;
    }
    if (!QFileInfo(path).isReadable()) {
      ReportHelpProblem(QStringLiteral("ヘルプファイル「%1」を開けません。").arg(fileName), caller);
      return false;
    }
    auto& windows = OpenWindows();
    // Forget windows that were closed (and so freed) since.
    std::erase_if(windows, [](const auto& entry) { return entry.second.isNull(); });
    const QString key = WindowKey(path);
    if (const auto it = windows.find(key); it != windows.end()) {
      it->second->BringToFront();
      return true;
    }
    std::unique_ptr<HelpFile> file;
    try {
      file = std::make_unique<HelpFile>(path);
    } catch (const Error&) {
      ReportHelpProblem(QStringLiteral("「%1」はヘルプファイルではありません。").arg(fileName), caller);
      return false;
    }
    // The window stays above the caller's window and is freed with it.
    QWidget* owner = caller ? caller->window() : Application::MainForm();
    auto* window = new HelpWindow(std::move(file), owner);
    if (!owner) FreeAtQuit(window);
    windows[key] = window;
    window->BringToFront();
    return true;
  } catch (const std::exception& e) {
    ReportHelpProblem(QStringLiteral("ヘルプを表示できません。\n%1").arg(QString::fromUtf8(e.what())), caller);
  } catch (...) {
    ReportHelpProblem(QStringLiteral("ヘルプを表示できません。"), caller);
  }
  return false;
}

}  // namespace hororo
