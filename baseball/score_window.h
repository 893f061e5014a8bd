#pragma once
// The score board window of dorimen: the nine innings of two teams as a grid of
// buttons on a white board, the totals, the markers under the innings, the
// message line and try counter, the mascot and feedback picture, the two
// selectors, the answer, new-problem and quit buttons, the two-second reset
// after a wrong answer and the colour flash after a right one.
#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <array>

#include "baseball/model/score_table.h"
#include "common/core/random_source.h"
#include "common/forms/forms.h"
#include "common/sound/media_player.h"

class QFrame;
class QLineEdit;
class QPushButton;
class QTimer;

namespace hororo {
class PictureBox;
}

namespace hororo::baseball {

// The column heads over the board: each head is drawn centred on the middle of
// its column of buttons, whatever the widths of the characters. The label's text
// holds the heads in order, separated by blanks.
class ColumnHeads : public QLabel {
  Q_OBJECT
 public:
  struct Head {
    QString text;
    qreal centre;  // x of the column's middle, in the label's coordinates
  };

  ColumnHeads(QWidget* parent, std::array<Head, kInnings + 1> heads);
  const std::array<Head, kInnings + 1>& Heads() const { return heads_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<Head, kInnings + 1> heads_;
};

class TForm1 : public Form {
  Q_OBJECT
 public:
  // `audio` makes the sound output of MediaPlayer1 (empty: the real one).
  explicit TForm1(RandomSource& random, AudioOutputFactory audio = {});

  void FormCreate() override;

  // Event handlers. InningClick(k) is Button(2k-1)Click, which the team B button
  // of the same inning, Button(2k), shares.
  void InningClick(int k);
  void Button21Click();  // 新しい問題
  void Button22Click();  // おしまい
  void Button23Click();  // せいかいを見る
  void RadioGroup1Click();
  void RadioGroup2Click();
  void Timer1Timer();
  void Timer2Timer();

  // Writes the shown table into the captions of the inning and total buttons.
  void ShowScoreTable();

  const ScoreTableModel& Model() const { return model_; }
  // The working folder when the window was made; the data files are read from it.
  const QString& DataDir() const { return dataDir_; }

  // Controls, by their designer names. Buttons[1..20] are Button1 … Button20 and
  // Markers[1..9] the markers of innings 1..9 (Shape2 … Shape10); index 0 unused.
  Shape* Shape1 = nullptr;
  ColumnHeads* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  std::array<QPushButton*, 2 * kInnings + 3> Buttons{};
  std::array<Shape*, kInnings + 1> Markers{};
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QFrame* Panel1 = nullptr;
  PictureBox* Image1 = nullptr;
  RadioGroup* RadioGroup1 = nullptr;
  RadioGroup* RadioGroup2 = nullptr;
  QPushButton* Button21 = nullptr;
  QPushButton* Button22 = nullptr;
  QPushButton* Button23 = nullptr;
  MediaPlayer* MediaPlayer1 = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;

 private:
  void Deal();
  void Judge();
  // Inning k's marker: red (chosen, or shown as the answer) or white.
  void SetMarker(int inning, bool red);
  void WhiteMarkers();
  void ShowTryNumber();

  ScoreTableModel model_;
  QString dataDir_;
};

}  // namespace hororo::baseball
