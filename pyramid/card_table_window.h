#pragma once
// The card table: the main window of the card-pyramid game. It shows the pyramid,
// the two hand piles and their counts, the score, the message line and the
// feedback picture, turns clicks into moves of the game model, and opens the
// problem dialog.
#include <QString>
#include <array>

#include "common/core/random_source.h"
#include "common/forms/forms.h"
#include "common/forms/picture_box.h"
#include "common/sound/media_player.h"
#include "pyramid/model/pyramid_game.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace hororo::pyramid {

class TForm2;

// The picture file of a card: "7.jpg", or "r7.jpg" for a picked card.
QString CardFileName(int value, bool highlighted);

class TForm1 : public Form {
  Q_OBJECT
 public:
  // `audio` makes the sound output of MediaPlayer1 (empty: the real one).
  explicit TForm1(RandomSource& random, AudioOutputFactory audio = {});

  PyramidGame& Game() { return game_; }
  // The problem dialog this window opens (made after this window).
  void SetProblemDialog(TForm2* dialog) { dialog_ = dialog; }

  void FormCreate() override;
  void FormActivate() override;

  // Event handlers. ImageClick serves Image1Click … Image28Click.
  void ImageClick(int place);
  void Image29Click();
  void Image30Click();
  void Image29DblClick();  // also Button3
  void Image30DblClick();  // also Button4
  void Button1Click();
  void Button2Click();
  void Timer2Timer();

  // Controls, under their designer names. Image[1..31]; index 0 unused.
  std::array<PictureBox*, 32> Image{};
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QLineEdit* Edit6 = nullptr;
  std::array<QLabel*, 10> Label{};  // Label[1..9]
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  MediaPlayer* MediaPlayer1 = nullptr;
  QTimer* Timer2 = nullptr;

  // A deal is due when this window is next activated: set when the problem
  // dialog opens, cleared by the deal.
  bool DealPending = false;

 private:
  void ShowDeal();
  // Loads a picture file into a box. A file that cannot be loaded is reported in
  // the standard error box when the handler ends, and the handler goes on: the
  // cards, piles, counts, score and messages stay in step with the game whichever
  // picture failed.
  void LoadPicture(PictureBox* box, const QString& fileName);
  // Loads a card's picture and gives the box the card's accessible name.
  void ShowPicture(PictureBox* box, const QString& fileName, const QString& name);
  void ShowPlace(int place, bool highlighted);
  void ShowCard(const PickedCard& card, bool highlighted);
  void ShowPile(Pile pile);
  void ShowCounts();
  void ShowPickResult(const PickResult& result);
  void ShowFlip(const FlipReport& report);
  void LeaveTable(const PickedCard& card);
  void Complete(bool newRecord);
  PictureBox* PileBox(Pile pile) const;

  PyramidGame game_;
  TForm2* dialog_ = nullptr;
};

}  // namespace hororo::pyramid
