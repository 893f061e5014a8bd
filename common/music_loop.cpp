// Placeholder: the music loop is being written.
#include "music_loop.h"
#include "media_player.h"
namespace hororo {
void MusicLoop::OpenMusic() {}
void MusicLoop::PlayMusic() {}
void MusicLoop::Tick(bool) {}
void MusicLoop::SoundOptionChanged(bool) {}
void MusicLoop::PlayApplause() {}
}  // namespace hororo
