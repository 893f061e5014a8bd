#pragma once
// Program start and the event guard shared by every program of the pack.
#include <QApplication>
#include <QString>
#include <cstddef>
#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>

namespace hororo {

// The application title: the title of the standard error box and the name the
// desktop shows for the program.
QString AppTitle();
void SetAppTitle(const QString& title);

// The application help file name. Kept as a setting; nothing opens it.
QString AppHelpFile();
void SetAppHelpFile(const QString& name);

// Maps the Windows font names the windows ask for onto Debian's faces: IPA P Gothic
// for both gothics, IPA Mincho, DejaVu Sans for Tahoma. Idempotent.
void RegisterFontSubstitutes();

// The application object of every program: sets the title, the fonts and the style,
// and shows an error that escapes an event handler in the standard error box instead
// of ending the program.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv, const QString& title);
  bool notify(QObject* receiver, QEvent* event) override;

  // The main window: closing it ends the program even while other windows are open.
  static void SetMainForm(QWidget* form);
  static QWidget* MainForm();
};

// Shows the main window and runs the event loop until the main window closes.
int RunMainForm(QWidget& mainForm);

// Shows the standard error box for an exception caught in a handler.
void ReportException(std::exception_ptr error) noexcept;

namespace detail {
// Marks the time a guarded handler runs. When the outermost one ends, the errors
// that Tolerate put aside and that are not shown yet are shown.
class HandlerScope {
 public:
  HandlerScope();
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
};
// Marks the time a message box is up. The handlers that run meanwhile, in the
// box's event loop, put their errors aside apart from the handler that opened it.
class BoxScope {
 public:
  BoxScope();
  ~BoxScope();
  BoxScope(const BoxScope&) = delete;
  BoxScope& operator=(const BoxScope&) = delete;
};
// The run of guarded handlers going on now, from the start of the outermost one to the
// end of its put-aside errors' showing: a number of its own for every run, 0 outside.
int HandlerRun() noexcept;
// Puts an error aside until the running handler ends or opens a message box (at
// once outside a handler).
void DeferError(std::exception_ptr error) noexcept;
// Shows the errors that the running handler put aside so far, in the order they
// came. Every message box calls this before it opens, so that the boxes of failed
// steps come before a question that the handler asks after them.
void ShowPutAsideErrors() noexcept;
}  // namespace detail

// Runs an event handler; an error it raises ends the handler and is shown in the
// standard error box. What the handler changed before the error stays changed.
template <class F>
void RunGuarded(F&& handler) noexcept {
  detail::HandlerScope scope;
  try {
    std::forward<F>(handler)();
  } catch (...) {
    ReportException(std::current_exception());
  }
}

// Runs one step of a handler that must not stop the rest of it: loading a picture
// or a sound. A game whose window skipped the rest of a handler because a data file
// was broken would no longer show what the game holds (cards that stay on the table,
// a question never asked). The error is shown in the standard error box when the
// handler has ended, an error with the same message once per handler, and the
// handler goes on with its next step.
template <class F>
void Tolerate(F&& step) noexcept {
  try {
    std::forward<F>(step)();
  } catch (...) {
    detail::DeferError(std::current_exception());
  }
}

namespace detail {
// Whether `F` can be called with the first N of the argument types in `Tuple`.
template <class F, class Tuple, std::size_t... I>
constexpr bool InvocableWithFirst(std::index_sequence<I...>) {
  return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>;
}

// Calls `f` with the longest leading run of `args` that it accepts, as Qt does
// when it connects a signal to a functor that takes fewer arguments.
template <std::size_t N, class F, class Tuple>
void CallWithLeading(F& f, Tuple& args) {
  if constexpr (InvocableWithFirst<F, Tuple>(std::make_index_sequence<N>{})) {
    [&]<std::size_t... I>(std::index_sequence<I...>) { f(std::get<I>(args)...); }
    (std::make_index_sequence<N>{});
  } else if constexpr (N > 0) {
    CallWithLeading<N - 1>(f, args);
  } else {
    static_assert(N > 0, "the handler cannot take the signal's arguments");
  }
}
}  // namespace detail

// Wraps a handler for QObject::connect so that it always runs guarded. The handler
// takes as many of the signal's leading arguments as it wants, none included:
//   connect(button, &QPushButton::clicked, this, Guard([this] { Button1Click(); }));
//   connect(box, &PressButton::mouseDown, this, Guard([this](Qt::MouseButton b) { ... }));
template <class F>
auto Guard(F handler) {
  return [handler = std::move(handler)](auto&&... args) mutable -> void {
    RunGuarded([&] {
      auto all = std::forward_as_tuple(std::forward<decltype(args)>(args)...);
      detail::CallWithLeading<sizeof...(args)>(handler, all);
    });
  };
}

}  // namespace hororo
