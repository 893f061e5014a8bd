#pragma once
// The header of a RIFF/WAVE sound file. The media player checks every file itself
// before handing it to the sound output, so that a file that cannot be played is
// refused synchronously by Open with a clear message, whatever the sound system
// would have made of it later.
//
// Playable: uncompressed PCM, 8 or 16 bits a sample, mono or stereo, with a data
// chunk. The chunks are walked in order (each padded to an even size); chunks
// other than "fmt " and "data" are skipped.
#include <QString>
#include <QtGlobal>

namespace hororo {

struct WaveFormat {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  // Bytes of sound data actually present (a data chunk cut short by the end of
  // the file counts only what is there).
  qint64 dataBytes = 0;
  // Where the sound data starts in the file.
  qint64 dataOffset = 0;

  int BlockAlign() const { return channels * bitsPerSample / 8; }
  // Whole milliseconds of sound in the data.
  qint64 LengthMs() const {
    const int block = BlockAlign();
    if (block <= 0 || sampleRate <= 0) return 0;
    return dataBytes / block * 1000 / sampleRate;
  }
};

// Reads and checks the header of the wave file at `path`. Raises Error when the
// file is missing, unreadable or not a playable wave file; the message names the
// file as `name` (the name the caller was given).
WaveFormat ReadWaveFormat(const QString& path, const QString& name);

}  // namespace hororo
