#include "common/forms/forms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleHints>
#include <QTimer>
#include <QTimerEvent>

#include "common/forms/desktop_input.h"
#include "common/forms/device_pixels.h"
#include "common/platform/windowing.h"

namespace hororo {

QFont MakeFont(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

Form::Form(QWidget* owner) : QWidget(owner, owner ? Qt::Window : Qt::WindowFlags{}) {}

void Form::SetupWindow(const QString& caption, int clientWidth, int clientHeight, const QFont& font,
                       const QColor& face) {
  setWindowTitle(caption);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, face);
  pal.setColor(QPalette::Button, colors::kBtnFace);
  setPalette(pal);
  setAutoFillBackground(true);
  resize(clientWidth, clientHeight);
  FitToScreen(this, QSize(clientWidth, clientHeight));
}

void Form::ShowModeless() { BringToFront(this); }

void BringToFront(QWidget* window) { platform::ShowInFront(*window); }

namespace {
// Watches a window for its first paint, then posts the step and goes.
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QWidget* window, QObject* context, std::function<void()> step)
      : QObject(context), window_(window), step_(std::move(step)) {
    window_->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Paint) {
      window_->removeEventFilter(this);
      QTimer::singleShot(0, parent(), Guard(std::move(step_)));
      deleteLater();
    }
    return false;
  }

 private:
  QWidget* window_;
  std::function<void()> step_;
};
}  // namespace

void AfterFirstPaint(QWidget* window, QObject* context, std::function<void()> step) {
  new FirstPaintWatch(window, context, std::move(step));
}

bool Form::event(QEvent* event) {
  const bool result = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate) RunGuarded([this] { FormActivate(); });
  return result;
}

void Form::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted() && Application::MainForm() == this) platform::EndProgram();
}

namespace {
// A mouse event that Qt made from a finger on a touch screen.
bool FromFinger(const QMouseEvent* event) {
  const QPointingDevice* device = event->pointingDevice();
  return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}
}  // namespace

void PressButton::mousePressEvent(QMouseEvent* event) {
  // The button takes the pressed look first (left button only), as a push button
  // does; every button's press is answered, and none is passed on to the parent.
  QPushButton::mousePressEvent(event);
  event->accept();
  if (FromFinger(event) && event->button() == Qt::LeftButton) {
    finger_ = Finger::kDown;
    fingerAt_ = event->position().toPoint();
    if (longPress_) killTimer(longPress_);
    longPress_ = startTimer(kLongPressMs);
    return;
  }
  emit mouseDown(event->button());
}

void PressButton::mouseMoveEvent(QMouseEvent* event) {
  if (finger_ == Finger::kHeld) {
    event->accept();  // answered: the button stays up
    return;
  }
  QPushButton::mouseMoveEvent(event);
  // A finger that moves is no long press (it may still end as a tap on the button).
  if (finger_ == Finger::kDown && longPress_ &&
      (event->position().toPoint() - fingerAt_).manhattanLength() > QGuiApplication::styleHints()->startDragDistance()) {
    killTimer(longPress_);
    longPress_ = 0;
  }
}

void PressButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool lifted = finger_ != Finger::kNone && event->button() == Qt::LeftButton;
  const bool tap = lifted && finger_ == Finger::kDown && rect().contains(event->position().toPoint());
  if (lifted) {
    finger_ = Finger::kNone;
    if (longPress_) killTimer(longPress_);
    longPress_ = 0;
  }
  QPushButton::mouseReleaseEvent(event);
  if (tap) emit mouseDown(Qt::LeftButton);
}

void PressButton::timerEvent(QTimerEvent* event) {
  if (event->timerId() != longPress_) {
    QPushButton::timerEvent(event);
    return;
  }
  killTimer(longPress_);
  longPress_ = 0;
  if (finger_ != Finger::kDown || !isVisible() || !isEnabled()) return;
  // Held long enough: the right button's press, which has no pressed look.
  finger_ = Finger::kHeld;
  setDown(false);
  emit mouseDown(Qt::RightButton);
}

Shape::Shape(QWidget* parent, const QColor& brush) : QWidget(parent), brush_(brush) {}

void Shape::SetBrushColor(const QColor& color) {
  if (color == brush_) return;
  brush_ = color;
  update();
}

void Shape::paintEvent(QPaintEvent*) {
  // The one-pixel edge on whole device pixels (see device_pixels.h), one design pixel
  // wide: all four edges show at 125 % and 150 % and in a window shown smaller.
  QPainter painter(this);
  const DevicePixels device(painter);
  const int line = device.LineWidth(FitScale(this));
  painter.fillRect(device.Map(rect()), brush_);
  device.Outline(rect(), line, colors::kBlack);
}

RadioGroup::RadioGroup(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& caption,
                       const QStringList& items, const QFont& font)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
  Place(this, name, x, y, w, h);
  setFont(font);
  // The items start under the caption and leave a 4-pixel bottom edge.
  const int top = font.pixelSize() + 6;
  const int itemHeight = (h - top - 4) / static_cast<int>(items.size());
  for (int i = 0; i < items.size(); ++i) {
    auto* item = Place(new RadioItem(items[i], this), name + QStringLiteral("Item%1").arg(i), 8, top + i * itemHeight,
                       w - 12, itemHeight);
    item->setFont(font);
    buttons_->addButton(item, i);
    items_.push_back(item);
  }
  items_.front()->setChecked(true);
  connect(buttons_, &QButtonGroup::idClicked, this, &RadioGroup::ItemClicked);
}

int RadioGroup::ItemIndex() const { return buttons_->checkedId(); }

void RadioGroup::SetItemIndex(int index) { items_.at(index)->setChecked(true); }

void RadioGroup::SetTextColor(const QColor& color) {
  // WindowText only: the items inherit it for their texts, while the marks are
  // drawn from the Base and Text roles, which stay as they are.
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, color);
  setPalette(pal);
}

void SetFaceColor(QWidget* widget, const QColor& color) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::Window, color);
  widget->setPalette(pal);
  widget->setAutoFillBackground(true);
}

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::WindowText, color);
  pal.setColor(QPalette::Text, color);
  pal.setColor(QPalette::ButtonText, color);
  widget->setPalette(pal);
}

void SetNoTabStop(QWidget* widget) { widget->setFocusPolicy(Qt::ClickFocus); }

QLabel* MakeLabel(QWidget* parent, const QString& name, int x, int y, const QString& text, const QFont& font,
                  const QColor& color) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(font);
  SetTextColor(label, color);
  label->move(x, y);
  label->adjustSize();  // labels size themselves to their text
  SetDesignGeometry(label, label->geometry());
  return label;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& text,
                  const QFont& font, const QColor& color) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFont(font);
  SetTextColor(label, color);
  SetDesignGeometry(label, QRect(x, y, w, h));
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, int x, int y, int w, int h, const QFont& font,
                    const QString& text, bool readOnly, const QColor& color) {
  return SetUpEdit(new QLineEdit(parent), name, x, y, w, h, font, text, readOnly, color);
}

QLineEdit* SetUpEdit(QLineEdit* edit, const QString& name, int x, int y, int w, int h, const QFont& font,
                     const QString& text, bool readOnly, const QColor& color) {
  // The text is set after the font (the box is made without one): a text given to
  // the constructor would be laid out at once in the inherited font, loading faces
  // the box never uses.
  edit->setObjectName(name);
  edit->setFont(font);
  edit->setText(text);
  edit->setReadOnly(readOnly);
  SetTextColor(edit, color);
  SetDesignGeometry(edit, QRect(x, y, w, h));
  edit->setTextMargins(0, 0, 0, 0);
  edit->setCursorPosition(0);
  return edit;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& caption,
                        const QFont& font) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setFont(font);
  SetDesignGeometry(button, QRect(x, y, w, h));
  button->setAutoDefault(false);
  return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& caption,
                        const QFont& font, bool checked) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setFont(font);
  box->setChecked(checked);
  SetDesignGeometry(box, QRect(x, y, w, h));
  return box;
}

QFrame* MakePanel(QWidget* parent, const QString& name, int x, int y, int w, int h) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  return Place(panel, name, x, y, w, h);
}

}  // namespace hororo
