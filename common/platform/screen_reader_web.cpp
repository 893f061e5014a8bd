// The web page's screen readers: Qt 6.4's WebAssembly port hands the accessible tree to
// no one, so it is mirrored here into page elements (web/screen_reader.js makes them)
// that lie over the controls on the window's canvas, which the browser's own tree, and
// the readers that read it, reach.
//
// Qt tells of every change (names, states, values, the focus, windows and controls
// shown and hidden) through QAccessible's update handler; a window with changes is
// walked again once the event loop's turn is over, and only what differs from what
// the page shows is sent, in one batch. What the page asks (a reader's press, its
// focus, its editing of a text box) is done as an event of Qt's own event loop, so the
// program's handlers run as for a click.
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <string>

#include "common/platform/screen_reader.h"

namespace hororo::platform {

namespace {

using emscripten::val;
using Id = QAccessible::Id;

// The page's mirror itself (web/screen_reader.js), Id 0 among the elements.
constexpr Id kRoot = 0;

// What the page shows of an accessible node: its element's role and what a reader
// hears of it, and its place in its parent element, in percent of the parent's size
// (so the elements follow the canvas to any size it is shown at).
struct Node {
  Id window = 0;  // the window the node belongs to (itself for a window)
  QString role;   // the page's role: "button", "checkbox", "textbox", "text", ...
  QString name;
  QString description;
  QString value;  // a text box's text; a message box's message
  bool checked = false;
  bool disabled = false;
  bool readOnly = false;
  bool multiLine = false;
  bool focusable = false;  // Qt can give it the focus
  bool pressable = false;  // a press or toggle action
  bool modal = false;
  QRectF place;
  bool operator==(const Node&) const = default;
};

// How a node of Qt's tree reaches the page.
enum class Kind {
  Element,      // an element of its own
  Transparent,  // none, its children stand in its parent's (panels, frames)
  Left,         // none, and none of its children (scroll bars, tool tips)
};

bool HasAction(QAccessibleInterface* face, const QString& action) {
  QAccessibleActionInterface* actions = face->actionInterface();
  return actions && actions->actionNames().contains(action);
}

bool HoldsRadioItems(QAccessibleInterface* face) {
  for (int i = 0; i < face->childCount(); ++i)
    if (QAccessibleInterface* child = face->child(i); child && child->role() == QAccessible::RadioButton) return true;
  return false;
}

// The page's role of a node ("" for none) and how its children reach the page.
std::pair<QString, Kind> PageRole(QAccessibleInterface* face, const QString& name, bool pressable) {
  switch (face->role()) {
    case QAccessible::Window:
      return {QStringLiteral("region"), Kind::Element};
    case QAccessible::Dialog:
      return {QStringLiteral("dialog"), Kind::Element};
    case QAccessible::AlertMessage:
      return {QStringLiteral("alertdialog"), Kind::Element};
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
      return {QStringLiteral("button"), Kind::Element};
    case QAccessible::CheckBox:
      return {QStringLiteral("checkbox"), Kind::Element};
    case QAccessible::RadioButton:
      return {QStringLiteral("radio"), Kind::Element};
    case QAccessible::Grouping:
      if (HoldsRadioItems(face)) return {QStringLiteral("radiogroup"), Kind::Element};
      return {name.isEmpty() ? QString() : QStringLiteral("group"), name.isEmpty() ? Kind::Transparent : Kind::Element};
    case QAccessible::EditableText:
      return {QStringLiteral("textbox"), Kind::Element};
    case QAccessible::StaticText:
      return {QStringLiteral("text"), name.isEmpty() ? Kind::Left : Kind::Element};
    case QAccessible::Graphic:
      // A picture that is pressed (a face, a card) is a button to a reader.
      if (pressable) return {QStringLiteral("button"), Kind::Element};
      return {QStringLiteral("img"), name.isEmpty() ? Kind::Left : Kind::Element};
    case QAccessible::List:
      return {QStringLiteral("list"), Kind::Element};
    case QAccessible::ListItem:
      return {QStringLiteral("listitem"), Kind::Element};
    case QAccessible::Tree:
      return {QStringLiteral("tree"), Kind::Element};
    case QAccessible::TreeItem:
      return {QStringLiteral("treeitem"), Kind::Element};
    case QAccessible::ScrollBar:
    case QAccessible::ToolTip:
    case QAccessible::Separator:
    case QAccessible::Splitter:
    case QAccessible::Grip:
    case QAccessible::Cursor:
    case QAccessible::Caret:
    case QAccessible::Sound:
    case QAccessible::Animation:
    case QAccessible::ColumnHeader:
    case QAccessible::RowHeader:
      return {QString(), Kind::Left};
    default:
      return {QString(), Kind::Transparent};
  }
}

// `rect` in percent of `parent`.
QRectF Place(const QRect& rect, const QRect& parent) {
  if (parent.width() <= 0 || parent.height() <= 0) return {};
  return {100.0 * (rect.x() - parent.x()) / parent.width(), 100.0 * (rect.y() - parent.y()) / parent.height(),
          100.0 * rect.width() / parent.width(), 100.0 * rect.height() / parent.height()};
}

// The nodes of one walk, and each element's children in order.
struct Tree {
  QHash<Id, Node> nodes;
  QHash<Id, QList<Id>> children;
};

class Mirror : public QObject {
 public:
  static Mirror& Instance() {
    static Mirror* mirror = new Mirror;
    return *mirror;
  }

  void Start() {
    if (started_) return;
    started_ = true;
    // Qt sends its accessibility events only while a reader is said to be active;
    // the page cannot tell whether one is (browsers do not say), so it always is.
    if (QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration())
      if (QPlatformAccessibility* accessibility = integration->accessibility()) accessibility->setActive(true);
    QAccessible::installUpdateHandler(&Mirror::Updated);
    if (QScreen* screen = QGuiApplication::primaryScreen())
      connect(screen, &QScreen::geometryChanged, this, [this] { Dirty(nullptr); });
    connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, [this] { Schedule(); });
    Dirty(nullptr);
  }

  // What the page asks, done in Qt's event loop (see the file's head).
  bool Press(Id id) {
    QAccessibleInterface* face = QAccessible::accessibleInterface(id);
    if (!face || !face->isValid()) return false;
    const bool press = HasAction(face, QAccessibleActionInterface::pressAction());
    const bool toggle = HasAction(face, QAccessibleActionInterface::toggleAction());
    if (!press && !toggle) return false;
    Later(id, [press](QAccessibleInterface* face) {
      face->actionInterface()->doAction(press ? QAccessibleActionInterface::pressAction()
                                              : QAccessibleActionInterface::toggleAction());
    });
    return true;
  }
  void Focus(Id id) {
    Later(id, [](QAccessibleInterface* face) {
      if (HasAction(face, QAccessibleActionInterface::setFocusAction()) && !face->state().focused)
        face->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    });
  }
  void Edit(Id id, const std::string& text) {
    const QString typed = QString::fromStdString(text);
    Later(id, [this, id, typed](QAccessibleInterface* face) {
      const QAccessible::State state = face->state();
      if (state.editable && !state.readOnly && !state.disabled) face->setText(QAccessible::Value, typed);
      // The box shows Qt's text again, whether it took the page's or not.
      resend_.insert(id);
      Dirty(face->window());
    });
  }

 private:
  static void Updated(QAccessibleEvent* event) {
    QAccessibleInterface* face = event->accessibleInterface();
    Instance().Dirty(face ? face->window() : nullptr);
  }

  // Runs `act` on node `id` in Qt's event loop, if it still exists then.
  template <class Act>
  void Later(Id id, Act act) {
    QMetaObject::invokeMethod(
        this,
        [id, act] {
          QAccessibleInterface* face = QAccessible::accessibleInterface(id);
          if (face && face->isValid()) act(face);
        },
        Qt::QueuedConnection);
  }

  // Marks a window's elements for a new look (all windows' for none) once this turn
  // of the event loop is over.
  void Dirty(QWindow* window) {
    if (window)
      dirty_.insert(window);
    else
      allDirty_ = true;
    Schedule();
  }
  void Schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] { Flush(); });
  }

  // The windows on show, in the order they are stacked: the active one last.
  QList<QAccessibleInterface*> Windows() const {
    QList<QAccessibleInterface*> windows;
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    if (!app) return windows;
    QAccessibleInterface* active = nullptr;
    for (int i = 0; i < app->childCount(); ++i) {
      QAccessibleInterface* window = app->child(i);
      if (!window || !window->isValid() || window->state().invisible || !window->window()) continue;
      // Tool tips stay out: a control's tip is its description already.
      if (PageRole(window, QString(), false).second == Kind::Left) continue;
      if (window->window() == QGuiApplication::focusWindow())
        active = window;
      else
        windows.append(window);
    }
    if (active) windows.append(active);
    return windows;
  }

  void Walk(QAccessibleInterface* face, Id parent, const QRect& parentRect, Id window, Tree& tree) {
    for (int i = 0; i < face->childCount(); ++i) {
      QAccessibleInterface* child = face->child(i);
      if (!child || !child->isValid()) continue;
      const QAccessible::State state = child->state();
      if (state.invisible) continue;
      Node node;
      node.name = child->text(QAccessible::Name);
      node.pressable = HasAction(child, QAccessibleActionInterface::pressAction()) ||
                       HasAction(child, QAccessibleActionInterface::toggleAction());
      const auto [role, kind] = PageRole(child, node.name, node.pressable);
      if (kind == Kind::Left) continue;
      if (kind == Kind::Transparent) {
        Walk(child, parent, parentRect, window, tree);
        continue;
      }
      const Id id = QAccessible::uniqueId(child);
      const QRect rect = child->rect();
      Fill(node, child, state, role, window);
      node.place = Place(rect, parentRect);
      tree.nodes.insert(id, node);
      tree.children[parent].append(id);
      Walk(child, id, rect, window, tree);
    }
  }

  static void Fill(Node& node, QAccessibleInterface* face, const QAccessible::State& state, const QString& role,
                   Id window) {
    node.window = window;
    node.role = role;
    node.description = face->text(QAccessible::Description);
    if (role == QStringLiteral("textbox") || role == QStringLiteral("alertdialog"))
      node.value = face->text(QAccessible::Value);
    node.checked = state.checked;
    node.disabled = state.disabled;
    node.readOnly = state.readOnly;
    node.multiLine = state.multiLine;
    node.focusable = state.focusable;
    node.modal = state.modal;
  }

  void Flush() {
    scheduled_ = false;
    const double started = emscripten_get_now();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect();

    // The windows on show; those with changes (and new ones) are walked again.
    Tree fresh;
    QSet<Id> walked;
    for (QAccessibleInterface* window : Windows()) {
      const Id id = QAccessible::uniqueId(window);
      fresh.children[kRoot].append(id);
      Follow(window->window());
      if (!allDirty_ && !dirty_.contains(window->window()) && shown_.nodes.contains(id)) continue;
      walked.insert(id);
      Node node;
      node.name = window->text(QAccessible::Name);
      const QRect rect = window->rect();
      // A window of Qt's own that is no dialog is a region too.
      const QString role = PageRole(window, node.name, false).first;
      Fill(node, window, window->state(), role.isEmpty() ? QStringLiteral("region") : role, id);
      node.modal = window->window()->modality() != Qt::NonModal;
      node.place = Place(rect, screenRect);
      fresh.nodes.insert(id, node);
      Walk(window, id, rect, id, fresh);
    }
    allDirty_ = false;
    dirty_.clear();

    val update = val::object();
    val nodes = val::array();
    val removed = val::array();
    val orders = val::array();
    // What was shown of the walked windows and of those gone, and is no longer there.
    const QSet<Id> onShow(fresh.children[kRoot].cbegin(), fresh.children[kRoot].cend());
    for (auto it = shown_.nodes.begin(); it != shown_.nodes.end();) {
      const bool windowLooked = walked.contains(it->window) || !onShow.contains(it->window);
      if (windowLooked && !fresh.nodes.contains(it.key())) {
        removed.call<void>("push", double(it.key()));
        shown_.children.remove(it.key());
        it = shown_.nodes.erase(it);
      } else {
        ++it;
      }
    }
    QSet<Id> created;
    for (auto it = fresh.nodes.cbegin(); it != fresh.nodes.cend(); ++it) {
      const auto was = shown_.nodes.constFind(it.key());
      if (was == shown_.nodes.cend()) created.insert(it.key());
      if (was != shown_.nodes.cend() && *was == *it && !resend_.contains(it.key())) continue;
      nodes.call<void>("push", ToPage(it.key(), *it));
      shown_.nodes.insert(it.key(), *it);
    }
    resend_.clear();
    const auto sendOrder = [&orders](Id parent, const QList<Id>& children) {
      val order = val::array();
      for (Id child : children) order.call<void>("push", double(child));
      val entry = val::array();
      entry.call<void>("push", double(parent));
      entry.call<void>("push", order);
      orders.call<void>("push", entry);
    };
    for (auto it = fresh.children.cbegin(); it != fresh.children.cend(); ++it) {
      if (shown_.children.value(it.key()) == *it) continue;
      sendOrder(it.key(), *it);
      shown_.children.insert(it.key(), *it);
    }
    // An element of a walked window that had children and has none now.
    for (auto it = shown_.children.begin(); it != shown_.children.end();) {
      if (it.key() != kRoot && !fresh.children.contains(it.key()) && walked.contains(shown_.nodes.value(it.key()).window)) {
        sendOrder(it.key(), {});
        it = shown_.children.erase(it);
      } else {
        ++it;
      }
    }

    update.set("nodes", nodes);
    update.set("removed", removed);
    update.set("orders", orders);
    // The element of the control that has Qt's focus takes the page's.
    Id focus = kRoot;
    if (QObject* object = QGuiApplication::focusObject())
      if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object))
        if (const Id id = QAccessible::uniqueId(face); shown_.nodes.contains(id)) focus = id;
    // Sent when it moves, or when its element is new; not on every change, so that a
    // reader's own place (on a picture Qt gives no focus) stays where it is.
    if (focus != focus_ || created.contains(focus)) update.set("focus", double(focus));
    focus_ = focus;
    update.set("walkMs", emscripten_get_now() - started);

    const val mirror = val::module_property("hororoMirror");
    if (!mirror.isUndefined()) mirror.call<void>("apply", update);
  }

  static val ToPage(Id id, const Node& node) {
    val page = val::object();
    page.set("id", double(id));
    page.set("role", node.role.toStdU16String());
    page.set("name", node.name.toStdU16String());
    if (!node.description.isEmpty()) page.set("description", node.description.toStdU16String());
    if (node.role == QStringLiteral("textbox") || node.role == QStringLiteral("alertdialog"))
      page.set("value", node.value.toStdU16String());
    page.set("checked", node.checked);
    page.set("disabled", node.disabled);
    page.set("readOnly", node.readOnly);
    page.set("multiLine", node.multiLine);
    page.set("focusable", node.focusable);
    page.set("pressable", node.pressable);
    page.set("modal", node.modal);
    page.set("x", node.place.x());
    page.set("y", node.place.y());
    page.set("w", node.place.width());
    page.set("h", node.place.height());
    return page;
  }

  // A window that moves or changes its size has its elements placed again.
  void Follow(QWindow* window) {
    if (!window || followed_.contains(window)) return;
    followed_.insert(window);
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
      connect(window, signal, this, [this, window] { Dirty(window); });
    connect(window, &QObject::destroyed, this, [this, window] {
      followed_.remove(window);
      dirty_.remove(window);
      Dirty(nullptr);
    });
  }

  bool started_ = false;
  bool scheduled_ = false;
  bool allDirty_ = false;
  QSet<QWindow*> dirty_;
  QSet<QWindow*> followed_;
  QSet<Id> resend_;
  Tree shown_;  // what the page shows
  Id focus_ = kRoot;
};

bool PressFromPage(double id) { return Mirror::Instance().Press(Id(id)); }
void FocusFromPage(double id) { Mirror::Instance().Focus(Id(id)); }
void EditFromPage(double id, std::string text) { Mirror::Instance().Edit(Id(id), text); }

}  // namespace

void StartScreenReaderSupport() { Mirror::Instance().Start(); }

}  // namespace hororo::platform

// What the page's part (web/screen_reader.js) calls.
EMSCRIPTEN_BINDINGS(hororo_screen_reader) {
  emscripten::function("hororoMirrorPress", &hororo::platform::PressFromPage);
  emscripten::function("hororoMirrorFocus", &hororo::platform::FocusFromPage);
  emscripten::function("hororoMirrorEdit", &hororo::platform::EditFromPage);
}
