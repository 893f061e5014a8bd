#include "common/forms/picture_box.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include "common/core/error.h"

namespace hororo {

QPixmap LoadPicture(const QString& fileName) {
  if (!QFileInfo(fileName).isFile())
    throw Error(QStringLiteral("画像ファイル「%1」が見つかりません").arg(fileName).toStdString());
  QImageReader reader(fileName);
  reader.setDecideFormatFromContent(true);
  const QImage image = reader.read();
  if (image.isNull())
    throw Error(
        QStringLiteral("画像ファイル「%1」を読み込めません（%2）").arg(fileName, reader.errorString()).toStdString());
  return QPixmap::fromImage(image);
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

PictureBox::PictureBox(QWidget* parent, int x, int y, int w, int h) : QWidget(parent) { setGeometry(x, y, w, h); }

void PictureBox::LoadFromFile(const QString& fileName) {
  QPixmap picture;
  try {
    picture = LoadPicture(fileName);
  } catch (...) {
    // The box must not go on showing the picture before: a card would show a value
    // that is no longer on the table.
    SetPicture({});
    throw;
  }
  SetPicture(picture);
  fileName_ = fileName;
}

void PictureBox::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  fileName_.clear();
  update();
}

bool PictureBox::TakesClicks() const { return isSignalConnected(QMetaMethod::fromSignal(&PictureBox::clicked)); }

void PictureBox::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) emit clicked();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
  pressed_ = false;
  event->accept();
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

}  // namespace hororo
