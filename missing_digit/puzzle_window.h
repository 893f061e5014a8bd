#pragma once
// The puzzle window of pokkeri: the column calculation as a grid of one-digit boxes
// with red markers under the holes, the judge and answer buttons, the try counter,
// the message line, the kind and hole-count selectors, the on-screen keypad, and
// the feedback picture and sounds.
#include <QColor>
#include <QString>
#include <QWidget>
#include <array>

#include "common/core/random_source.h"
#include "common/forms/forms.h"
#include "common/forms/number_edit.h"
#include "common/sound/media_player.h"
#include "missing_digit/model/puzzle.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace hororo {
class PictureBox;
class TouchKeyboard;
}  // namespace hororo

namespace hororo::missing_digit {

class TForm2;

class TForm1 : public Form {
  Q_OBJECT
 public:
  // Deals from `random`; `audio` makes the sound output of MediaPlayer1 (empty: the
  // real one).
  explicit TForm1(RandomSource& random, AudioOutputFactory audio = {});

  // The how-to window that やりかた shows (made after this window).
  void SetHowToWindow(TForm2* form) { howTo_ = form; }

  void FormCreate() override;

  // Event handlers.
  void Timer1Timer();
  void RadioGroup1Click();  // 種類
  void RadioGroup2Click();  // 虫くいの数
  void Button3Click();      // はんてい / つぎをやる
  void Button1Click();      // 答えを見る / つぎをやる
  void Button4Click();      // やりかた
  void Button2Click();      // おしまい

  // Puts the puzzle of the model on the window; the focus ends in the first hole.
  void ShowPuzzle();

  const Puzzle& Model() const { return puzzle_; }
  // The working folder when the window was made: the data files are read from it.
  const QString& DataDir() const { return dataDir_; }

  // Controls, by their designer names. Cells and markers are indexed by cell
  // number (1 … 10; index 0 unused): Cell[n] is Editn, Marker[n] is Shapen.
  QLineEdit* Edit13 = nullptr;
  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  TouchKeyboard* TouchKeyboard1 = nullptr;
  PictureBox* Image1 = nullptr;
  std::array<NumberEdit*, kCellCount + 1> Cell{};
  QLineEdit* Edit11 = nullptr;
  std::array<Shape*, kCellCount + 1> Marker{};
  Shape* Shape11 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button1 = nullptr;
  MediaPlayer* MediaPlayer1 = nullptr;
  QLineEdit* Edit12 = nullptr;
  QLabel* Label1 = nullptr;
  RadioGroup* RadioGroup1 = nullptr;
  RadioGroup* RadioGroup2 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button2 = nullptr;
  QTimer* Timer1 = nullptr;

 private:
  // A new puzzle, at once on the window.
  void Deal();
  // The bar over the result: green after a right answer, black otherwise.
  void SetBar(bool right);

  Puzzle puzzle_;
  QString dataDir_;
  TForm2* howTo_ = nullptr;
};

}  // namespace hororo::missing_digit
