#include "common/help/help_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

#include "common/forms/accessibility.h"
#include "common/forms/forms.h"
#include "common/help/help_viewer.h"

namespace hororo {

QPixmap HelpButtonPicture(int scale) {
  QPixmap picture(33 * scale, 33 * scale);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  // Blue square with a darker blue frame.
  p.fillRect(0, 0, 33, 33, colors::kNavy);
  p.fillRect(2, 2, 29, 29, QColor(0, 64, 224));
  // Yellow question mark: a hook drawn with a thick round pen, and a dot.
  QPen pen(QColor(255, 232, 0), 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QPainterPath hook;
  hook.moveTo(10.5, 11.5);
  hook.cubicTo(10.5, 5.5, 22.5, 5.0, 22.5, 11.0);
  hook.cubicTo(22.5, 15.5, 16.5, 15.5, 16.5, 20.5);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 232, 0));
  p.drawEllipse(QPointF(16.5, 26.0), 2.6, 2.6);
  return picture;
}

namespace {

// A push button with its picture at the very top edge, centred across, and its
// caption centred in the band that is left under it. Qt's own text-under-icon
// layout keeps a margin above the picture and squeezes the caption into a band of
// a pixel or two on a button this small; here the caption takes the band's
// largest font size that fits the band when its own font is taller.
class PictureCaptionButton : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The frame and face only; the picture and caption are drawn below.
    option.text.clear();
    option.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, option);

    // A pressed button shows its contents one pixel down and to the right.
    const bool down = option.state & QStyle::State_Sunken;
    const int shift = down ? 1 : 0;
    const QSize pictureSize = iconSize();
    const QPixmap picture =
        icon().pixmap(pictureSize, devicePixelRatio(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    p.drawPixmap((width() - pictureSize.width()) / 2 + shift, shift, picture);

    const QRect band(shift, pictureSize.height() + shift, width(), height() - pictureSize.height());
    if (text().isEmpty() || band.height() <= 0) return;
    QFont captionFont = font();
    for (int pixels = captionFont.pixelSize(); pixels > 1 && QFontMetrics(captionFont).height() > band.height();)
      captionFont.setPixelSize(--pixels);
    p.setFont(captionFont);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text());
  }
};

}  // namespace

QToolButton* MakeHelpButton(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& helpFile,
                            HelpButtonStyle style, const QString& caption) {
  QToolButton* button = style == HelpButtonStyle::Speed ? new QToolButton(parent) : new PictureCaptionButton(parent);
  Place(button, name, x, y, w, h);
  // At twice the pixels too, for screens that have them.
  QIcon icon(HelpButtonPicture());
  icon.addPixmap(HelpButtonPicture(2));
  button->setIcon(icon);
  button->setIconSize(QSize(33, 33));
  // Whatever the button shows under its picture, a screen reader calls it help.
  button->setAccessibleName(kHelpName);
  if (style == HelpButtonStyle::Speed) {
    button->setFocusPolicy(Qt::NoFocus);
  } else {
    button->setFocusPolicy(Qt::StrongFocus);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  }
  QObject::connect(button, &QToolButton::clicked, button,
                   Guard([button, helpFile] { ShowHelpContents(helpFile, button->window()); }));
  return button;
}

}  // namespace hororo
