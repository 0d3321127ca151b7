/*
 * Turns lists of tones into samples and hands them to the default audio output. PlayTones returns
 * once playback has started, and the sink then cleans up after itself through Qt's event loop, so
 * the application object must exist and its loop must run. PlayTune wraps it for callers that need
 * no result.
 */
#include "platform/Tones.h"

#include "common/ccLog.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <cmath>
#include <numbers>

QByteArray TonePcm(const QList<TTone>& tones, int sampleRate) {
  qsizetype total = 0;
  // Rounded down per tone exactly as n is below; a different rounding would let out run past the
  // buffer.
  for (const TTone& t : tones) total += qsizetype(t.Ms) * sampleRate / 1000;
  QByteArray pcm(total * 2, '\0');
  auto* out = reinterpret_cast<qint16*>(pcm.data());
  const int fade = qMax(1, sampleRate / 500);  // 2 ms
  for (const TTone& t : tones) {
    const int n = t.Ms * sampleRate / 1000;
    for (int i = 0; i < n; ++i) {
      double v = 0;
      if (t.Hz > 0) {
        // Rises from 0 at the first sample and returns to 0 at the last. At 44100 Hz fade is 88,
        // so sample 44 has half the volume.
        const double envelope = qMin(1.0, qMin(double(i), double(n - 1 - i)) / fade);
        v = 0.5 * envelope * std::sin(2 * std::numbers::pi * t.Hz * i / sampleRate);
      }
      *out++ = qint16(std::lround(v * 32767));
    }
  }
  return pcm;
}

bool PlayTones(const QList<TTone>& tones, QString* why) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    if (why) *why = QStringLiteral("no audio output: the tune is not played");
    return false;
  }
  QAudioFormat format;
  format.setSampleRate(44100);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format)) {
    if (why) *why = QStringLiteral("the audio output cannot play 16-bit mono at 44.1 kHz");
    return false;
  }
  // Both live until the tune has played, then go.
  auto* sink = new QAudioSink(device, format, QCoreApplication::instance());
  auto* buffer = new QBuffer(sink);
  buffer->setData(TonePcm(tones, format.sampleRate()));
  buffer->open(QIODevice::ReadOnly);
  // Idle means the buffer has run out. deleteLater is needed because the sink is still emitting
  // this signal; the buffer goes with it as its child.
  QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
    if (state == QAudio::IdleState || state == QAudio::StoppedState) sink->deleteLater();
  });
  sink->start(buffer);
  if (sink->error() != QAudio::NoError) {
    if (why) *why = QStringLiteral("the audio output refused the tune");
    sink->deleteLater();
    return false;
  }
  return true;
}

void PlayTune(const QList<TTone>& tones) {
  QString why;
  if (!PlayTones(tones, &why)) LogIfReady(lvVerbose, why);
}

QList<TTone> ReminderTune() {
  const QList<TTone> once{{1000, 30}, {1200, 40}, {890, 25}, {760, 40}};
  return once + once;
}

QList<TTone> PowerWarningTune() { return {{700, 70}, {0, 50}, {300, 300}, {800, 300}, {700, 70}, {0, 50}, {300, 300}}; }

QList<TTone> WarningTune() { return {{700, 70}, {300, 300}}; }

QList<TTone> SavedTune() { return {{1100, 120}, {0, 10}, {1900, 170}}; }
