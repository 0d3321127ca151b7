// The tunes' samples: each tone as long and as high as asked, pauses silent, no clicks at the
// edges; and without an audio device nothing is claimed to play.
#include "platform/Tones.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <gtest/gtest.h>

namespace {
// Sign changes per second of one stretch of samples: twice the frequency of a sine.
double Frequency(const qint16* s, int n, int rate) {
  int changes = 0;
  for (int i = 1; i < n; ++i) changes += (s[i - 1] < 0) != (s[i] < 0);
  return changes * rate / (2.0 * n);
}

TEST(Tones, EachToneHasItsLengthAndPitch) {
  const int rate = 44100;
  const QList<TTone> tune = SavedTune();  // 1100/120, pause 10, 1900/170
  const QByteArray pcm = TonePcm(tune, rate);
  ASSERT_EQ(pcm.size(), 2 * (120 + 10 + 170) * rate / 1000);
  const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
  const int first = 120 * rate / 1000, pause = 10 * rate / 1000, second = 170 * rate / 1000;
  EXPECT_NEAR(Frequency(s, first, rate), 1100, 15);
  for (int i = first; i < first + pause; ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_NEAR(Frequency(s + first + pause, second, rate), 1900, 15);
  // Faded in and out: the edges start and end near silence, the middle is loud.
  EXPECT_LT(std::abs(s[0]), 100);
  EXPECT_LT(std::abs(s[first - 1]), 2000);
  int loudest = 0;
  for (int i = 0; i < first; ++i) loudest = std::max(loudest, std::abs(int(s[i])));
  EXPECT_GT(loudest, 15000);
}

TEST(Tones, TheProgramsTunesAreTheirNotes) {
  const struct {
    QList<TTone> Tune;
    int TotalMs;
  } cases[] = {{ReminderTune(), 2 * (30 + 40 + 25 + 40)}, {WarningTune(), 370}, {PowerWarningTune(), 70 + 50 + 300 + 300 + 70 + 50 + 300}};
  for (const auto& c : cases) {
    int total = 0;
    for (const TTone& t : c.Tune) total += t.Ms;
    EXPECT_EQ(total, c.TotalMs);
  }
  EXPECT_EQ(ReminderTune().first().Hz, 1000);
  EXPECT_EQ(PowerWarningTune().at(3).Hz, 800);
}

TEST(Tones, WithoutAnAudioDeviceNothingPlays) {
  if (!QMediaDevices::defaultAudioOutput().isNull()) GTEST_SKIP() << "skipped: this machine has an audio output";
  QString why;
  EXPECT_FALSE(PlayTones(WarningTune(), &why));
  EXPECT_EQ(why, QStringLiteral("no audio output: the tune is not played"));
}
}  // namespace
