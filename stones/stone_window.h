#pragma once
// The stone row window of kobaru: the 18 places as buttons, the move counter, the
// message line, start / finish / cancel buttons, the help button and the
// background-music option.
#include <QPushButton>
#include <QString>
#include <array>

#include "common/forms/forms.h"
#include "common/sound/media_player.h"
#include "common/sound/music_option.h"
#include "stones/model/stone_row.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace hororo::stones {

class TForm1 : public Form {
  Q_OBJECT
 public:
  // With no factory the player sounds through the sound output module.
  explicit TForm1(AudioOutputFactory audio = {});

  void FormCreate() override;

  // Event handlers.
  void PlaceMouseDown(int place, Qt::MouseButton button);  // Button1 … Button18
  void Button19Click();                                    // はじめる
  void Button20Click();                                    // おしまい
  void Button21Click();                                    // とりけし

  // Sets the captions of the place buttons from the model's row.
  void ShowStones();

  const StoneModel& Model() const { return model_; }

  // Controls, by their designer names. Place buttons and number labels are
  // indexed by place (1 … 18; index 0 unused).
  QFrame* Panel1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label21 = nullptr;
  std::array<PressButton*, kPlaces + 1> PlaceButtons{};
  std::array<QLabel*, kPlaces + 1> NumberLabels{};
  QPushButton* Button19 = nullptr;
  QPushButton* Button20 = nullptr;
  QPushButton* Button21 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  MusicOption* Sound = nullptr;  // CheckBox1, MediaPlayer1, Timer1 and their handlers
  MediaPlayer* MediaPlayer1 = nullptr;
  QTimer* Timer1 = nullptr;

 private:
  void ShowReply(const StoneReply& reply);
  // Place i shows `stone` (kBlack, kWhite or kEmpty): caption and accessible name.
  void ShowPlace(int place, int stone);

  StoneModel model_;
  QString stoneBlack_;
  QString stoneWhite_;
};

}  // namespace hororo::stones
