#pragma once
// The data files that several games share, by the names the games read them by from
// their working folder. A game names them through these constants (and lists those it
// reads as DATA in its hororo_program); the data generator draws and makes them under
// the same names.
#include <QString>

namespace hororo {

// The feedback of a judgement (see feedback_cue.h): a picture and a sound for a right
// and for a wrong answer, and the mascot shown at a new deal.
inline const QString kRightPicture = QStringLiteral("maru1.bmp");
inline const QString kWrongPicture = QStringLiteral("batu1.bmp");
inline const QString kMascotPicture = QStringLiteral("mascot.bmp");
inline const QString kRightSound = QStringLiteral("maru1.wav");
inline const QString kWrongSound = QStringLiteral("batu1.wav");
// The applause the games play when a game is completed.
inline const QString kApplauseSound = QStringLiteral("hakusyu2.wav");
// The background music of the music games (see music_option.h).
inline const QString kMusicSound = QStringLiteral("game3.wav");

}  // namespace hororo
