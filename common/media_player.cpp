// Placeholder: the media player is being written.
#include "media_player.h"
#include "error.h"
namespace hororo {
std::unique_ptr<AudioOutput> MakeQtAudioOutput() { return nullptr; }
MediaPlayer::MediaPlayer(QObject* parent, AudioOutputFactory factory) : QObject(parent), factory_(std::move(factory)) {}
MediaPlayer::~MediaPlayer() = default;
void MediaPlayer::Open() { open_ = true; }
void MediaPlayer::Play() {}
void MediaPlayer::Stop() {}
void MediaPlayer::Close() { open_ = false; }
}  // namespace hororo
