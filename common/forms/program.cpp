#include "common/forms/program.h"

#include <QFont>
#include <QWidget>
#include <utility>
#include <vector>

#include "common/core/error.h"
#include "common/forms/accessibility.h"
#include "common/forms/desktop_input.h"
#include "common/forms/focus_mark_style.h"
#include "common/forms/forms.h"
#include "common/forms/message_box.h"
#include "common/forms/translations.h"
#include "common/platform/fonts.h"
#include "common/platform/platform.h"
#include "common/platform/screen_reader.h"
#include "common/platform/windowing.h"

namespace hororo {

namespace {
QString& TitleStore() {
  static QString title;
  return title;
}
QString& HelpFileStore() {
  static QString help;
  return help;
}
QWidget*& MainFormStore() {
  static QWidget* form = nullptr;
  return form;
}
}  // namespace

QString AppTitle() { return TitleStore(); }

void SetAppTitle(const QString& title) {
  TitleStore() = title;
  // The application name is what the desktop shows for the program. The display
  // name stays unset: Qt would otherwise append it to every window caption.
  QCoreApplication::setApplicationName(title);
}

QString AppHelpFile() { return HelpFileStore(); }
void SetAppHelpFile(const QString& name) { HelpFileStore() = name; }

void RegisterFontSubstitutes() {
  static bool done = false;
  if (done) return;
  done = true;
  // Both gothic names draw in IPA P Gothic. IPA Gothic, the fixed-pitch face, draws
  // the ASCII zero with a slash through it (the face the windows name has a plain one),
  // which would stand out in the number boxes of sums for young children; IPA P
  // Gothic has the same kana and kanji and a plain zero. The Latin letters, digits
  // and kana of "ＭＳ ゴシック" are then proportional.
  const QStringList gothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};
  const QStringList mincho{QStringLiteral("IPAMincho"), QStringLiteral("IPAPMincho")};
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), gothic);
  QFont::insertSubstitutions(QStringLiteral("MS PGothic"), gothic);
  QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), gothic);
  QFont::insertSubstitutions(QStringLiteral("MS Gothic"), gothic);
  QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), mincho);
  QFont::insertSubstitutions(QStringLiteral("MS Mincho"), mincho);
  // Tahoma's Japanese text falls back to the IPA gothic faces.
  QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans"), QStringLiteral("IPAPGothic")});
}

Application::Application(int& argc, char** argv, const QString& title) : QApplication(argc, argv) {
  // Fusion, with a focus mark that shows on the coloured panels too.
  setStyle(new FocusMarkStyle);
  // Enter on buttons and the arrows through radio groups as desktop users expect,
  // and the roles and presses a screen reader needs, which the platform's readers
  // reach (on the web through the page's mirror of them).
  InstallDesktopKeys(*this);
  InstallAccessibleRoles();
  platform::StartScreenReaderSupport();
  platform::RegisterPackFonts();
  RegisterFontSubstitutes();
  // The pack's own face is the default too, at the platform's size: message boxes
  // then show their Japanese texts in it, and a control that lays out text before
  // it gets its own font (a line edit does in its constructor) loads no other face.
  QFont face = font();
  face.setFamily(fonts::kPGothic);
  setFont(face);
  SetAppTitle(title);
  setQuitOnLastWindowClosed(false);
  InstallQtTranslations();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportException(std::current_exception());
    return false;
  }
}

void Application::SetMainForm(QWidget* form) { MainFormStore() = form; }
QWidget* Application::MainForm() { return MainFormStore(); }

int RunMainForm(QWidget& mainForm) {
  Application::SetMainForm(&mainForm);
  platform::MainWindowShowing(AppTitle(), mainForm.size());
  platform::ShowMainWindow(mainForm);
  const int result = QApplication::exec();
  Application::SetMainForm(nullptr);
  return result;
}

namespace detail {
namespace {
// The handlers running in one event loop and the errors they put aside. A message
// box runs an event loop of its own, and the handlers that run while it is up (a
// timer, a click in another window) get a context of their own: their errors are
// shown before their own next box and when they end, in the order they came, and
// not queued behind, or shown among, those of the handler whose box is up.
struct HandlerContext {
  int depth = 0;         // guarded handlers running, the nested ones included
  int run = 0;           // the outermost one's run (HandlerRun), 0 between runs
  bool showing = false;  // its put-aside errors are being shown
  std::vector<std::exception_ptr> putAside;
};
// The contexts of the message boxes up, innermost last; the first one is the
// program's own event loop. Entries are reached by index: showing a box adds one.
std::vector<HandlerContext>& Contexts() {
  static std::vector<HandlerContext> contexts(1);
  return contexts;
}
HandlerContext& Current() { return Contexts().back(); }

QString MessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return {};
  }
}

int& RunsStarted() {
  static int runs = 0;
  return runs;
}
}  // namespace

HandlerScope::HandlerScope() {
  if (Current().depth++ == 0) Current().run = ++RunsStarted();
}

HandlerScope::~HandlerScope() {
  if (--Current().depth > 0) return;
  ShowPutAsideErrors();
  if (Current().depth == 0) Current().run = 0;
}

int HandlerRun() noexcept { return Current().run; }

BoxScope::BoxScope() { Contexts().emplace_back(); }

BoxScope::~BoxScope() {
  // The handlers that ran while the box was up have all ended, and their errors
  // are shown; anything left would be shown here, before the box's caller goes on.
  ShowPutAsideErrors();
  Contexts().pop_back();
}

void ShowPutAsideErrors() noexcept {
  // The boxes shown here go through the message box, which calls this again: that
  // call returns at once, and this loop keeps the order. Each box is up in a
  // context of its own, so what the handlers that run meanwhile put aside goes
  // there, not into this list.
  const size_t mine = Contexts().size() - 1;
  const auto context = [mine]() -> HandlerContext& { return Contexts()[mine]; };
  if (context().showing) return;
  context().showing = true;
  while (!context().putAside.empty()) {
    const std::exception_ptr error = context().putAside.front();
    context().putAside.erase(context().putAside.begin());
    ReportException(error);
  }
  context().showing = false;
}

void DeferError(std::exception_ptr error) noexcept {
  if (Current().depth == 0) {
    ReportException(error);
    return;
  }
  try {
    auto& errors = Current().putAside;
    const QString message = MessageOf(error);
    for (const std::exception_ptr& other : errors)
      if (MessageOf(other) == message) return;
    errors.push_back(error);
  } catch (...) {
  }
}
}  // namespace detail

void ReportException(std::exception_ptr error) noexcept {
  try {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
      ShowErrorBox(QStringLiteral("不明なエラーが起きました"));
    }
  } catch (...) {
    // Nothing sensible is left to do when the error box itself fails.
  }
}

}  // namespace hororo
