// GIFs made by ImageMagick, played by our reader, frame for frame against ImageMagick's own
// -coalesce; hand-worked pixels for the disposals; delays; hostile and broken files.
#include "animation/anGifReader.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
bool Convert(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("convert"), args);
  return p.waitForFinished(60000) && p.exitCode() == 0;
}

// The four-frame GIF: red screen; blue 10×10 at (5,5) cleared afterwards; lime 5×5 at (0,0)
// taken back afterwards; yellow 12×12 at (12,12) hanging over the screen.
QString Sample(const TTestDir& dir, bool interlaced = false) {
  const QString file = dir.Path(interlaced ? QStringLiteral("interlaced.gif") : QStringLiteral("sample.gif"));
  QStringList args{QStringLiteral("-dispose"), QStringLiteral("none"), QStringLiteral("-delay"), QStringLiteral("0"), QStringLiteral("-size"),
                   QStringLiteral("20x20"), QStringLiteral("xc:red"), QStringLiteral("-dispose"), QStringLiteral("background"),
                   QStringLiteral("-delay"), QStringLiteral("150"), QStringLiteral("-page"), QStringLiteral("20x20+5+5"), QStringLiteral("-size"),
                   QStringLiteral("10x10"), QStringLiteral("xc:blue"), QStringLiteral("-dispose"), QStringLiteral("previous"),
                   QStringLiteral("-delay"), QStringLiteral("2"), QStringLiteral("-page"), QStringLiteral("20x20+0+0"), QStringLiteral("-size"),
                   QStringLiteral("5x5"), QStringLiteral("xc:lime"), QStringLiteral("-dispose"), QStringLiteral("none"), QStringLiteral("-delay"),
                   QStringLiteral("1"), QStringLiteral("-page"), QStringLiteral("20x20+12+12"), QStringLiteral("-size"), QStringLiteral("12x12"),
                   QStringLiteral("xc:yellow"), QStringLiteral("-loop"), QStringLiteral("0")};
  if (interlaced) args << QStringLiteral("-interlace") << QStringLiteral("GIF");
  args << file;
  return Convert(args) ? file : QString();
}

// Equal as shown: both transparent, or the same opaque colour.
bool SameShown(const QImage& a, const QImage& b, QString* where) {
  if (a.size() != b.size()) return *where = QStringLiteral("size"), false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const bool clearP = qAlpha(p) == 0, clearQ = qAlpha(q) == 0;
      if (clearP != clearQ || (!clearP && (p & 0xFFFFFF) != (q & 0xFFFFFF))) {
        *where = QStringLiteral("(%1,%2): %3 vs %4").arg(x).arg(y).arg(p, 8, 16).arg(q, 8, 16);
        return false;
      }
    }
  return true;
}

class GifReader : public ::testing::Test {
protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()) GTEST_SKIP() << "skipped: ImageMagick not installed";
  }
  TTestDir dir;
};

TEST_F(GifReader, FramesAreWhatImageMagickCoalescesAndDelaysAreEachTheirOwn) {
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    const QString gif = Sample(dir, interlaced);
    ASSERT_FALSE(gif.isEmpty());
    ASSERT_TRUE(Convert({gif, QStringLiteral("-coalesce"), QStringLiteral("PNG32:") + dir.Path(QStringLiteral("c%d.png"))}));
    TGifReader reader;
    QString why;
    ASSERT_TRUE(reader.Open(gif, &why)) << why.toStdString();
    EXPECT_EQ(reader.Size(), QSize(20, 20));
    QList<int> delays;
    TGifFrame frame;
    int n = 0;
    while (reader.NextFrame(&frame, &why)) {
      QString where;
      EXPECT_TRUE(SameShown(frame.Image, QImage(dir.Path(QStringLiteral("c%1.png").arg(n))), &where))
          << "frame " << n << " " << where.toStdString();
      delays << frame.DelayMs;
      ++n;
    }
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    EXPECT_EQ(n, 4);
    EXPECT_EQ(delays, (QList<int>{100, 1500, 20, 100}));  // 0, 150, 2 and 1 hundredths asked for
  }
}

TEST_F(GifReader, TransparencyOnTheFirstAndLaterFrames) {
  // A half-transparent first frame, then a frame with a transparent hole kept over it.
  const QString gif = dir.Path(QStringLiteral("clear.gif"));
  ASSERT_TRUE(Convert({QStringLiteral("-dispose"), QStringLiteral("none"), QStringLiteral("-size"), QStringLiteral("16x16"), QStringLiteral("xc:none"),
                       QStringLiteral("-fill"), QStringLiteral("red"), QStringLiteral("-draw"), QStringLiteral("rectangle 0,0 7,15"),
                       QStringLiteral("("), QStringLiteral("-size"), QStringLiteral("16x16"), QStringLiteral("xc:blue"), QStringLiteral("-alpha"),
                       QStringLiteral("set"), QStringLiteral("-region"), QStringLiteral("8x8+4+4"), QStringLiteral("-alpha"),
                       QStringLiteral("transparent"), QStringLiteral("+region"), QStringLiteral(")"), gif}));
  ASSERT_TRUE(Convert({gif, QStringLiteral("-coalesce"), QStringLiteral("PNG32:") + dir.Path(QStringLiteral("t%d.png"))}));
  TGifReader reader;
  ASSERT_TRUE(reader.Open(gif));
  TGifFrame f;
  for (int n = 0; n < 2; ++n) {
    ASSERT_TRUE(reader.NextFrame(&f));
    QString where;
    EXPECT_TRUE(SameShown(f.Image, QImage(dir.Path(QStringLiteral("t%1.png").arg(n))), &where)) << n << " " << where.toStdString();
  }
  EXPECT_EQ(qAlpha(f.Image.pixel(12, 2)), 255);    // blue
  EXPECT_EQ(f.Image.pixel(6, 6), qRgb(255, 0, 0));  // red through the hole
  EXPECT_EQ(qAlpha(f.Image.pixel(10, 6)), 0);        // nothing under the hole there
}

TEST_F(GifReader, DisposalsAsWorkedOutByHand) {
  const QString gif = Sample(dir);
  TGifReader reader;
  ASSERT_TRUE(reader.Open(gif));
  TGifFrame f;
  const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), lime = qRgb(0, 255, 0), yellow = qRgb(255, 255, 0);
  ASSERT_TRUE(reader.NextFrame(&f));
  EXPECT_EQ(f.Image.pixel(7, 7), red);
  ASSERT_TRUE(reader.NextFrame(&f));
  EXPECT_EQ(f.Image.pixel(7, 7), blue);
  ASSERT_TRUE(reader.NextFrame(&f));  // the blue square cleared to transparent, lime drawn
  EXPECT_EQ(qAlpha(f.Image.pixel(7, 7)), 0);
  EXPECT_EQ(f.Image.pixel(1, 1), lime);
  EXPECT_EQ(f.Image.pixel(15, 15), red);
  ASSERT_TRUE(reader.NextFrame(&f));  // lime taken back; yellow clipped to the screen
  EXPECT_EQ(f.Image.pixel(1, 1), red);
  EXPECT_EQ(f.Image.pixel(19, 19), yellow);
  EXPECT_EQ(qAlpha(f.Image.pixel(7, 7)), 0);
  EXPECT_FALSE(reader.NextFrame(&f));
  ASSERT_TRUE(reader.Rewind());  // and round again
  ASSERT_TRUE(reader.NextFrame(&f));
  EXPECT_EQ(f.Image.pixel(7, 7), red);
  // The middle frame, for thumbnails.
  EXPECT_EQ(ExtractMiddleFrame(gif).pixel(1, 1), lime);
}

TEST_F(GifReader, FramesSkippedOnTheWayAreComposedAsPlayedOnes) {
  // Mostly frames that put back what was under them, among cleared and kept ones, some over
  // the edge: every frame reached by skipping the ones before is ImageMagick's coalesced one.
  const QString gif = dir.Path(QStringLiteral("restore.gif"));
  QStringList args{QStringLiteral("-dispose"), QStringLiteral("none"), QStringLiteral("-size"), QStringLiteral("20x20"), QStringLiteral("xc:red")};
  const struct {
    const char* Dispose;
    const char* Page;
    const char* Size;
    const char* Colour;
  } frames[] = {{"previous", "+0+0", "5x5", "lime"},      {"previous", "+10+3", "4x4", "blue"},   {"background", "+8+8", "6x6", "yellow"},
                {"previous", "+1+1", "18x18", "navy"},    {"none", "+2+14", "3x3", "white"},     {"previous", "+15+15", "8x8", "black"},
                {"previous", "+0+10", "20x2", "orange"},  {"background", "+3+3", "4x4", "cyan"}, {"previous", "+6+6", "9x9", "magenta"},
                {"none", "+12+0", "8x5", "gray"}};
  for (const auto& f : frames)
    args << QStringLiteral("-dispose") << QLatin1String(f.Dispose) << QStringLiteral("-page") << QStringLiteral("20x20") + QLatin1String(f.Page)
         << QStringLiteral("-size") << QLatin1String(f.Size) << QStringLiteral("xc:") + QLatin1String(f.Colour);
  ASSERT_TRUE(Convert(args << QStringLiteral("-loop") << QStringLiteral("0") << gif));
  ASSERT_TRUE(Convert({gif, QStringLiteral("-coalesce"), QStringLiteral("PNG32:") + dir.Path(QStringLiteral("r%d.png"))}));
  const int count = CountGifImages(gif);
  ASSERT_EQ(count, 11);
  for (int target = 0; target < count; ++target) {
    TGifReader reader;
    ASSERT_TRUE(reader.Open(gif));
    for (int i = 0; i < target; ++i) ASSERT_TRUE(reader.SkipFrame()) << i;
    TGifFrame frame;
    ASSERT_TRUE(reader.NextFrame(&frame)) << target;
    QString where;
    EXPECT_TRUE(SameShown(frame.Image, QImage(dir.Path(QStringLiteral("r%1.png").arg(target))), &where)) << target << " " << where.toStdString();
    // And played on from there, as if every frame had been drawn.
    if (target + 1 < count) {
      ASSERT_TRUE(reader.NextFrame(&frame));
      EXPECT_TRUE(SameShown(frame.Image, QImage(dir.Path(QStringLiteral("r%1.png").arg(target + 1))), &where)) << target << " " << where.toStdString();
    }
  }
  QString where;
  EXPECT_TRUE(SameShown(ExtractMiddleFrame(gif), QImage(dir.Path(QStringLiteral("r%1.png").arg(count / 2))), &where)) << where.toStdString();
}

TEST_F(GifReader, BrokenAndHostileFilesFailInTheirLimits) {
  const QByteArray whole = ReadWholeFile(Sample(dir));
  ASSERT_GT(whole.size(), 100);
  // Cut short: the frames before the cut play, then it says so.
  const QString cut = dir.Write(QStringLiteral("cut.gif"), whole.left(whole.size() - 20));
  TGifReader reader;
  ASSERT_TRUE(reader.Open(cut));
  TGifFrame f;
  QString why;
  int n = 0;
  while (reader.NextFrame(&f, &why)) ++n;
  EXPECT_GE(n, 2);
  EXPECT_LT(n, 4);
  EXPECT_EQ(why, QStringLiteral("The GIF ends early."));

  // An empty logical screen takes the first image's extent.
  QByteArray empty = whole;
  empty[6] = empty[7] = empty[8] = empty[9] = 0;
  TGifReader e;
  ASSERT_TRUE(e.Open(dir.Write(QStringLiteral("empty.gif"), empty), &why)) << why.toStdString();
  EXPECT_EQ(e.Size(), QSize(20, 20));
  EXPECT_TRUE(e.NextFrame(&f));

  // A 65535 × 65535 screen from a header of a few bytes is refused, not allocated.
  QByteArray huge = whole;
  huge[6] = huge[7] = huge[8] = huge[9] = char(0xFF);
  TGifReader h;
  EXPECT_FALSE(h.Open(dir.Write(QStringLiteral("huge.gif"), huge), &why));
  EXPECT_EQ(why, QStringLiteral("The GIF is larger than 8192 x 8192 pixels."));
  // 62 bytes claiming an 8192 x 8192 screen around one pixel: no canvas for that.
  TGifReader tiny;
  EXPECT_FALSE(tiny.Open(ImageFixture("screen8192.gif"), &why));
  EXPECT_EQ(why, QStringLiteral("The GIF's screen is larger than its data can paint."));
  EXPECT_TRUE(ExtractMiddleFrame(ImageFixture("screen8192.gif")).isNull());
  TGifReader none;
  EXPECT_FALSE(none.Open(dir.Write(QStringLiteral("none.gif"), "GIF89a"), &why));
  EXPECT_FALSE(none.Open(dir.Path(QStringLiteral("missing.gif")), &why));
}

// Only the two versions there are play; the version field alone decides (the frames are the same).
TEST_F(GifReader, OnlyTheVersions87aAnd89aAreGifs) {
  const QByteArray whole = ReadWholeFile(Sample(dir));
  ASSERT_TRUE(whole.startsWith("GIF89a"));
  const struct {
    const char* Version;
    bool Plays;
  } cases[] = {{"87a", true}, {"89a", true}, {"90a", false}, {"88a", false}, {"89b", false}, {"\0\0\0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    QByteArray patched = whole;
    patched.replace(3, 3, QByteArray(c.Version, 3));
    const QString file = dir.Write(QStringLiteral("v.gif"), patched);
    TGifReader reader;
    QString why;
    EXPECT_EQ(reader.Open(file, &why), c.Plays) << why.toStdString();
    EXPECT_EQ(CountGifImages(file), c.Plays ? 4 : -1);
    EXPECT_EQ(ExtractMiddleFrame(file).isNull(), !c.Plays);
  }
}
}  // namespace

TEST(GifDelays, AskedForAndSpedUp) {
  const struct {
    int Cs, Ms;
  } cases[] = {{0, 100}, {1, 100}, {2, 20}, {10, 100}, {150, 1500}};
  for (const auto& c : cases) EXPECT_EQ(GifDelayMs(c.Cs), c.Ms) << c.Cs;
}
