#pragma once
// What the data generator can make, gathered from the program folders and from data/:
// each drawing source registers the pictures and sounds it makes under the names the
// games read them by, the pictures of its program's help pages, and its program's icon.
//
// A program folder's sources (DRAWINGS of its hororo_program) are compiled with
// HORORO_PROGRAM_NAME set to the folder's program, and register through HORORO_DRAWINGS:
//
//   HORORO_DRAWINGS(add) {
//     add.Picture(QStringLiteral("usabase.jpg"), DrawCardBack);    // a data file it reads, at a scale
//     add.HelpPicture(QStringLiteral("board.png"), DrawBoardHelp);  // a picture of its help pages
//     add.Icon(PaintIcon);                                          // its icon's motif
//   }
//
// Needs a QGuiApplication for the fonts.
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <utility>

#include "data/generator/wave_file.h"

namespace hororo::data {

// A picture at its own size.
using PictureDrawing = std::function<QImage()>;
// A picture at `scale` pixels to each of its own: a data file's pictures are drawn at 1
// for the file the games name and at 2 for the one beside it, for screens with more
// pixels than the window ("r7@2x.jpg" beside "r7.jpg"; see SharpPictureName).
using ScaledPictureDrawing = std::function<QImage(int scale)>;
using SoundMaking = std::function<Sound()>;
// An icon's motif, painted on a kIconGrid × kIconGrid grid that is scaled to the size
// the icon is drawn at.
using IconMotif = std::function<void(QPainter&)>;
inline constexpr double kIconGrid = 64;

// What the drawing sources of one program folder (or of data/, for no program) add.
class Drawings {
 public:
  explicit Drawings(QString program) : program_(std::move(program)) {}
  // A picture the games read from their working folder, by its name: made at scale 1
  // under that name and at scale 2 under its SharpPictureName.
  void Picture(const QString& name, ScaledPictureDrawing draw);
  void Sound(const QString& name, SoundMaking make);
  // A picture of the program's help pages, by its name in the help project: made as
  // "<program>/<name>" into the help files' staging folder.
  void HelpPicture(const QString& name, PictureDrawing draw);
  // The program's icon.
  void Icon(IconMotif motif);

 private:
  QString program_;
};

// Everything registered, by the name the build asks for.
struct Catalogue {
  std::map<QString, PictureDrawing> pictures;  // data files and "<program>/<help picture>"
  std::map<QString, SoundMaking> sounds;
  std::map<QString, IconMotif> icons;  // by program
  QStringList problems;                // names registered twice, icons of no program
};
// The name of a picture at twice the pixels beside `name`: "r7@2x.jpg" beside "r7.jpg".
QString SharpPictureName(const QString& name);

// Runs every registration once and returns what they added.
const Catalogue& TheCatalogue();

// The icon of `program`, `size` pixels square with a transparent background; a null
// image for a program that registered none.
QImage DrawIcon(const QString& program, int size);

// Keeps a registration for TheCatalogue (see HORORO_DRAWINGS).
struct Registration {
  Registration(const char* program, void (*add)(Drawings&));
};

}  // namespace hororo::data

#define HORORO_DRAWINGS(add)                                                                                     \
  static void HororoAddDrawings(::hororo::data::Drawings& add);                                                  \
  static const ::hororo::data::Registration hororoDrawingsRegistration(HORORO_PROGRAM_NAME, &HororoAddDrawings); \
  static void HororoAddDrawings(::hororo::data::Drawings& add)
