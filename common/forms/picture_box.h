#pragma once
// A picture box: shows a picture at its own size from the top-left corner, never
// stretched, and reports clicks and double-clicks of the left mouse button the
// way the games expect them. In a window shown smaller than designed the picture
// shrinks with its box. Where the screen has more pixels than the window (the
// desktop at 150 % or 200 %), the box draws from the same picture at twice the
// pixels when it has one: the file beside the loaded one named with "@2x" ("r7@2x.jpg"
// beside "r7.jpg"), or the one drawn by the function given with SetPicture. Either is
// read or drawn only where it is first wanted, once for the boxes that copy it.
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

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
  // A picture, and optionally what draws the same picture at twice the pixels.
  void SetPicture(const QPixmap& picture, std::function<QPixmap()> drawSharp = {});
  // The other box's picture, sharing its picture at twice the pixels.
  void CopyFrom(const PictureBox& other);
  const QPixmap& Picture() const { return picture_; }
  // The picture at twice the pixels (read or drawn now if it was not yet), or none.
  QPixmap SharpPicture() const;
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
  // Whether the box is drawn with more device pixels than the picture has.
  bool WantsSharp() const;

  // The picture at twice the pixels, made when first wanted.
  struct Sharp {
    std::function<QPixmap()> make;
    QPixmap picture;
  };

  QPixmap picture_;
  std::shared_ptr<Sharp> sharp_;
  QString fileName_;
  bool pressed_ = false;
};

}  // namespace hororo
