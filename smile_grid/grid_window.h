#pragma once
// The grid window of mirubo: the 5 by 5 face pictures, the target face, the click
// counter, the message line, the level choice, start / finish buttons, the help
// button and the sound option with its background music.
#include <QString>
#include <array>

#include "common/core/random_source.h"
#include "common/forms/forms.h"
#include "common/forms/picture_box.h"
#include "common/sound/media_player.h"
#include "common/sound/music_option.h"
#include "smile_grid/model/face_grid.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace hororo::smile_grid {

class TForm1 : public Form {
  Q_OBJECT
 public:
  // Every start draws its random presses from `random`, which must outlive the
  // window. With no factory the player sounds through the sound output module.
  explicit TForm1(RandomSource& random, AudioOutputFactory audio = {});

  void FormCreate() override;

  // Event handlers.
  void Button1Click();          // スタート
  void Button2Click();          // おしまい
  void ImageClick(int cell);    // Image1Click … Image25Click: a press on that cell

  // Puts cell n's face on the screen: a copy of Image26's picture when it smiles,
  // of Image27's when it frowns.
  void ShowCell(int n);

  // The level a start would use now: the chosen item of RadioGroup1 + 1.
  int ChosenLevel() const;
  void ChooseLevel(int level);

  const FaceGridModel& Model() const { return model_; }

  // Controls, by their designer names. The grid pictures are indexed by cell
  // (1 … 25; index 0 unused).
  QFrame* Panel1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  std::array<PictureBox*, kCells + 1> Image{};
  PictureBox* Image26 = nullptr;
  PictureBox* Image27 = nullptr;
  RadioGroup* RadioGroup1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QToolButton* BitBtn1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  MusicOption* Sound = nullptr;  // CheckBox1, MediaPlayer1, Timer1 and their handlers
  MediaPlayer* MediaPlayer1 = nullptr;
  QTimer* Timer1 = nullptr;

 private:
  FaceGridModel model_;
};

}  // namespace hororo::smile_grid
