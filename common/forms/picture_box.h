#pragma once
// A picture box: shows a picture at its own size from the top-left corner, never
// stretched, and reports clicks and double-clicks of the left mouse button the
// way the games expect them. In a window shown smaller than designed the picture
// shrinks with its box. Where the screen has more pixels than the window (the
// desktop at 150 % or 200 %), the box draws from the same picture at twice the
// pixels when it has one: the file beside the loaded one named with "@2x" ("r7@2x.jpg"
// beside "r7.jpg"), or the one given with SetPicture.
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace hororo {

// Loads a .bmp or .jpg picture; a missing or undecodable file raises Error naming it.
QPixmap LoadPicture(const QString& fileName);

// The name of the picture at twice the pixels beside `fileName`: "r7@2x.jpg" for "r7.jpg".
QString SharpPictureName(const QString& fileName);

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);
  PictureBox(QWidget* parent, int x, int y, int w, int h);

  // Loads the named file (relative names resolve against the working folder). A file
  // that cannot be loaded leaves the box empty and raises Error naming it. The file at
  // twice the pixels beside it is read when the box is first drawn where it is wanted;
  // without it, or where it cannot be read, the box draws from the named file.
  void LoadFromFile(const QString& fileName);
  // A picture, and optionally the same picture at twice the pixels.
  void SetPicture(const QPixmap& picture, const QPixmap& sharp = {});
  void CopyFrom(const PictureBox& other) { SetPicture(other.Picture(), other.SharpPicture()); }
  const QPixmap& Picture() const { return picture_; }
  // The picture at twice the pixels (read now if it is still to be read), or none.
  const QPixmap& SharpPicture() const;
  // The file most recently loaded, empty when the picture came from elsewhere.
  const QString& FileName() const { return fileName_; }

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
  // Whether the box is drawn with more device pixels than the picture has.
  bool WantsSharp() const;

  QPixmap picture_;
  mutable QPixmap sharp_;
  mutable QString sharpFile_;  // still to be read
  QString fileName_;
  bool pressed_ = false;
};

}  // namespace hororo
