#pragma once
// A picture box: shows a picture at its own size from the top-left corner, never
// stretched, and reports clicks and double-clicks of the left mouse button the
// way the games expect them.
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace hororo {

// Loads a .bmp or .jpg picture; a missing or undecodable file raises Error naming it.
QPixmap LoadPicture(const QString& fileName);

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);
  PictureBox(QWidget* parent, int x, int y, int w, int h);

  // Loads the named file (relative names resolve against the working folder). A file
  // that cannot be loaded leaves the box empty and raises Error naming it.
  void LoadFromFile(const QString& fileName);
  void SetPicture(const QPixmap& picture);
  void CopyFrom(const PictureBox& other) { SetPicture(other.Picture()); }
  const QPixmap& Picture() const { return picture_; }
  // The file most recently loaded, empty when the picture came from elsewhere.
  const QString& FileName() const { return fileName_; }
  // Whether anything answers the box's clicks (a screen reader may then press it).
  bool TakesClicks() const;

 signals:
  // A press and release of the left button inside the box. The release that ends
  // a double-click is not a second click.
  void clicked();
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  QString fileName_;
  bool pressed_ = false;
};

}  // namespace hororo
