#pragma once
// The feedback of a judgement in the arithmetic games, and their mascot: after a
// verdict the feedback picture box shows "maru1.bmp" (right) or "batu1.bmp" (wrong)
// and the player plays "maru1.wav" or "batu1.wav" without waiting; at a new deal the
// box shows "mascot.bmp".
//
// A picture or sound that cannot be loaded is shown in the standard error box when
// the running handler ends, and the handler goes on (see Tolerate): the verdict, the
// counters and whatever else the handler shows stay in step with the game.
#include <QString>

#include "common/sound/shared_files.h"

namespace hororo {

class MediaPlayer;
class PictureBox;

// The box's accessible name says which of the pictures it shows.
inline const QString kRightPictureName = QStringLiteral("まる");
inline const QString kWrongPictureName = QStringLiteral("ばつ");
inline const QString kMascotName = QStringLiteral("マスコット");

// `folder` is put in front of the file names ("<folder>/maru1.bmp"); empty: bare
// names, resolved against the working folder.
void ShowFeedback(PictureBox& box, MediaPlayer& player, bool right, const QString& folder = {});
void ShowMascot(PictureBox& box, const QString& folder = {});

// A data file's name in `folder` (or the bare name when `folder` is empty).
QString DataFile(const QString& folder, const QString& name);

}  // namespace hororo
