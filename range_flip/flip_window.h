#pragma once
// The flip row window of fusaro: the nine places of the number row as large
// buttons, the flip counter, the message line, start / cancel / finish buttons,
// the help button and the background-music option.
#include <QPushButton>
#include <array>

#include "common/core/random_source.h"
#include "common/forms/forms.h"
#include "common/sound/media_player.h"
#include "common/sound/music_option.h"
#include "range_flip/model/flip_row.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace hororo::range_flip {

class TForm1 : public Form {
  Q_OBJECT
 public:
  // Every start draws through `random`, which must outlive the window. With no
  // factory the player sounds through the sound output module.
  explicit TForm1(RandomSource& random, AudioOutputFactory audio = {});

  void FormCreate() override;

  // Event handlers.
  void NumberMouseDown(int place, Qt::MouseButton button);  // Button1MouseDown … Button9MouseDown
  void Button10Click();                                      // はじめる
  void Button11Click();                                      // おしまい
  void Button12Click();                                      // とりけし

  // Sets the caption of each place button from the model's row.
  void ShowNumbers();

  const FlipModel& Model() const { return model_; }

  // Controls, by their designer names. Place buttons are indexed by place
  // (1 … 9; index 0 unused): NumberButtons[k] is Button<k>.
  QFrame* Panel1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLabel* Label1 = nullptr;
  std::array<PressButton*, kPlaces + 1> NumberButtons{};
  QPushButton* Button10 = nullptr;
  QPushButton* Button11 = nullptr;
  QPushButton* Button12 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  MusicOption* Sound = nullptr;  // CheckBox1, MediaPlayer1, Timer1 and their handlers
  MediaPlayer* MediaPlayer1 = nullptr;
  QTimer* Timer1 = nullptr;

 private:
  void ShowReply(const FlipReply& reply);
  // Place k shows `number`: caption and accessible name.
  void ShowPlace(int place, int number);

  FlipModel model_;
  RandomSource* random_;
};

}  // namespace hororo::range_flip
