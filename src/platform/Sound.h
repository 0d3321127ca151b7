#pragma once
// A sound file played without waiting. On Linux by the sound server's own player (PipeWire's
// pw-play, PulseAudio's paplay, ALSA's aplay for WAV); on Windows by the system.

#include <QString>

// False, with the reason, when the file is missing or nothing here can play it.
bool PlaySoundFile(const QString& file, QString* why = nullptr);
