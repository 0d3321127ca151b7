#pragma once
// Short tunes of pure tones (the reminder, the power warning, "Copy all"), played without
// waiting through the desktop's audio output. Without an audio device nothing plays.

#include <QByteArray>
#include <QList>
#include <QString>

struct TTone {
  int Hz;  // 0: a pause
  int Ms;
};

// Signed 16-bit mono PCM of the tones at sampleRate, each tone faded in and out over 2 ms so
// it does not click.
QByteArray TonePcm(const QList<TTone>& tones, int sampleRate);
// False, with the reason, when there is no audio output to play on.
bool PlayTones(const QList<TTone>& tones, QString* why = nullptr);

// PlayTones, and when it cannot, the reason in the log (verbose) and nothing else.
void PlayTune(const QList<TTone>& tones);

// The tunes the program plays.
QList<TTone> ReminderTune();    // 1000/30, 1200/40, 890/25, 760/40, twice
QList<TTone> PowerWarningTune();  // 700/70, pause 50, 300/300, 800/300, 700/70, pause 50, 300/300
QList<TTone> WarningTune();     // 700/70, 300/300
QList<TTone> SavedTune();       // 1100/120, pause 10, 1900/170
