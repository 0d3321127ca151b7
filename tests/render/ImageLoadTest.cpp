/*
 * Runs the picture loading functions on fixture images and on files written into a temporary
 * folder. Small test pictures hold one solid colour per quarter, so a loaded image can be checked
 * for turning, mirroring and swapped channels by sampling four points. The tests go from format
 * detection and header probes through full loads and thumbnails to size limits, container files
 * and saving. They share a fixture that records message boxes and log lines, and several tests
 * count those records, so the order of calls within a test matters.
 */
#include "support/TestSupport.h"

#include "common/ccErrors.h"
#include "common/ccFileNames.h"
#include "common/ccLog.h"
#include "common/ccMessages.h"
#include "render/rdBitmap.h"
#include "render/rdExif.h"
#include "render/rdImageLoad.h"
#include "render/rdImageServices.h"
#include "render/rdWb1.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>

namespace {
enum TColour { Red, Lime, Blue, White, Other };

// Sorts a pixel into a class with wide margins, so that lossy compression and scaling do not upset
// a test. A channel counts as high above 180 and as low below 80; one from 80 to 180 gives Other.
// The fractions must stay below 1, since 1.0 would address the column or row just past the image.
TColour ColourAt(const QImage& image, double fx, double fy) {
  const QColor c = image.pixelColor(int(fx * image.width()), int(fy * image.height()));
  auto hi = [](int v) { return v > 180; };
  auto lo = [](int v) { return v < 80; };
  if (hi(c.red()) && lo(c.green()) && lo(c.blue())) return Red;
  if (lo(c.red()) && hi(c.green()) && lo(c.blue())) return Lime;
  if (lo(c.red()) && lo(c.green()) && hi(c.blue())) return Blue;
  if (hi(c.red()) && hi(c.green()) && hi(c.blue())) return White;
  return Other;
}

// Top-left, top-right, bottom-left, bottom-right.
std::array<TColour, 4> Quarters(const QImage& image) {
  // Samples the middle of each quarter, far from the borders where colours blend. In a 64 x 48
  // picture these are the pixels (16, 12), (48, 12), (16, 36) and (48, 36).
  return {ColourAt(image, 0.25, 0.25), ColourAt(image, 0.75, 0.25), ColourAt(image, 0.25, 0.75), ColourAt(image, 0.75, 0.75)};
}

// GoogleTest builds a new fixture object for each test, so recorded boxes, log lines and temporary
// files do not carry over from one test to the next.
class ImageLoadTest : public ::testing::Test {
protected:
  static QString F(const char* name) { return ImageFixture(name); }
  TScopedRecordingBoxes boxes;
  TRichLog log;
  TTestDir dir;
};
// The layout of an unturned picture, in the order Quarters returns it.
const std::array<TColour, 4> kUpright{Red, Lime, Blue, White};
}  // namespace

TEST_F(ImageLoadTest, FormatIsDetectedByContentAndTwoExtensions) {
  // Starts with the two letters of a BMP but is only four bytes long; the table expects
  // unreadable, not BMP.
  const QString shortFile = dir.Write(QStringLiteral("short.bin"), "BM12");
  // The content matches no picture format, so only the extension can give the answer, and its
  // capitals show that case does not count.
  const QString wb1 = dir.Write(QStringLiteral("x.WB1"), "anything");
  const struct {
    QString file;
    int code;
  } cases[] = {{F("quarters.bmp"), gfBmp},   {F("quarters.png"), gfPng},    {F("still.gif"), gfGif},
               {F("quarters.jpg"), gfJpeg},  {F("quarters.jp2"), gfJpeg2000}, {F("quarters.j2k"), gfJpeg2000},
               {wb1, gfWb1},                 {F("notes.txt"), gfUnknown},   {F("png_named.jpg"), gfPng},
               {shortFile, gfUnreadable}};
  for (const auto& c : cases) EXPECT_EQ(DetectGraphFormat(c.file), c.code) << c.file.toStdString();
  // A missing file is an exception here, not one of the format codes.
  EXPECT_THROW(DetectGraphFormat(dir.Path(QStringLiteral("missing.png"))), EStreamError);
}

TEST_F(ImageLoadTest, EveryFormatLoadsUpright) {
  for (const char* name : {"quarters.jpg", "quarters.png", "quarters.bmp", "quarters.jp2", "quarters.j2k"}) {
    const QImage image = LoadGraph(F(name));
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_EQ(image.size(), QSize(64, 48)) << name;
    EXPECT_EQ(image.format(), WorkingFormat) << name;
    EXPECT_EQ(Quarters(image), kUpright) << name;
  }
  // The third argument chooses between two ways of decoding; a still GIF must come out the same by
  // both.
  for (bool wic : {true, false}) {
    const QImage gif = LoadGraph(F("still.gif"), true, wic);
    EXPECT_EQ(gif.size(), QSize(40, 30));
    EXPECT_EQ(ColourAt(gif, 0.5, 0.5), Red);
  }
  // Has to come before the load of the missing file, which adds a box of its own; the count of
  // exactly one below relies on that.
  EXPECT_TRUE(boxes->Shown().isEmpty());
  // A missing file is reported twice over, by a message box for the user and by an exception for
  // the caller.
  EXPECT_THROW(LoadGraph(dir.Path(QStringLiteral("gone.jpg"))), EAssertionFailed);
  ASSERT_EQ(boxes->Shown().size(), 1);
  EXPECT_TRUE(boxes->Shown()[0].Text.startsWith(QStringLiteral("File does not exist!")));
}

TEST_F(ImageLoadTest, NamesThatAreNotUtf8LoadInEveryFormat) {
  // A Latin-1 "café" from an old camera card, for every decoder and probe.
  const QByteArray folder = QFile::encodeName(dir.Path());
  const struct {
    const char* fixture;
    const char* ext;
    int format;
    QSize probed;
  } cases[] = {{"orient6.jpg", "jpg", gfJpeg, {64, 48}},        {"quarters.png", "png", gfPng, {64, 48}},
               {"quarters.bmp", "bmp", gfBmp, {64, 48}},        {"quarters.jp2", "jp2", gfJpeg2000, {-1, -1}},
               {"quarters.j2k", "j2k", gfJpeg2000, {-1, -1}},   {"still.gif", "gif", gfGif, {40, 30}},
               {"anim.gif", "gif", gfGif, {40, 30}}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    // A lone E9 byte followed by a digit is not valid UTF-8. The counter starts at 1 and keeps the
    // names apart, since several rows share an extension.
    const QByteArray raw = folder + "caf\xE9" + QByteArray::number(++n) + '.' + c.ext;
    {
      // Opened with the raw bytes through the C library, so creating the file does not depend on
      // the name conversion under test.
      std::FILE* out = std::fopen(raw.constData(), "wb");
      ASSERT_NE(out, nullptr);
      const QByteArray bytes = ReadWholeFile(F(c.fixture));
      ASSERT_EQ(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out), size_t(bytes.size()));
      // Closing flushes the buffered bytes, which the probes and decoders below need to find on
      // disk.
      std::fclose(out);
    }
    const QString name = FileNameFromBytes(raw);
    ASSERT_TRUE(HasStrayBytes(name));
    EXPECT_EQ(DetectGraphFormat(name), c.format);
    int w = 0, h = 0;
    GetImageResolution(name, w, h);
    EXPECT_EQ(QSize(w, h), c.probed);
    const QImage image = LoadGraph(name);
    ASSERT_FALSE(image.isNull());
    if (c.format != gfGif) {
      // Only this fixture carries an orientation that moves its quarters: the stored bottom left,
      // blue, ends up at the top left.
      const bool turned = QByteArray(c.fixture) == "orient6.jpg";
      const std::array<TColour, 4> expected = turned ? std::array<TColour, 4>{Blue, Red, White, Lime} : kUpright;
      EXPECT_EQ(Quarters(image), expected);
    }
    int frames = 0;
    EXPECT_FALSE(LoadThumbnail(name, 32, w, h, frames).isNull());
    // The expected count comes from the same picture under its plain name, so a difference points
    // to the name and not to the counting.
    EXPECT_EQ(frames, QByteArray(c.fixture) == "anim.gif" ? FrameCountOf(F(c.fixture)) : 1);
    EXPECT_EQ(FrameCountOf(name), FrameCountOf(F(c.fixture)));
  }
  // The literal is split because a hex escape takes in every hex digit that follows, and the 1
  // would become part of it. The name is that of the first table row, so orient6.jpg has to stay
  // first.
  EXPECT_EQ(LoadExifData(FileNameFromBytes(folder + "caf\xE9" "1.jpg")).Orientation, 6);
  EXPECT_TRUE(boxes->Shown().isEmpty());
}

TEST_F(ImageLoadTest, APngNamedJpegIsRefusedWithOneWarning) {
  log.Verbosity = lvVerbose;
  EXPECT_TRUE(LoadGraph(F("png_named.jpg")).isNull());
  ASSERT_EQ(log.Lines().size(), 2);  // the message holds a line break
  EXPECT_TRUE(log.Lines()[1].Text.startsWith(QStringLiteral(" is a PNG file with invalid file extension (jpg).")));
  EXPECT_EQ(log.Lines()[0].Color, TColor(0x000058DF));
  const QString renamed = dir.Path(QStringLiteral("renamed.png"));
  QFile::copy(F("png_named.jpg"), renamed);
  // The same bytes load under a matching extension, which shows that the refusal above was due to
  // the name alone.
  EXPECT_EQ(LoadGraph(renamed).size(), QSize(64, 48));
}

TEST_F(ImageLoadTest, ExifOrientationTurnsPhotosUpright) {
  const struct {
    const char* file;
    QSize size;
    std::array<TColour, 4> quarters;
  } cases[] = {
      // Worked out by hand from the stored quarters (red, lime / blue, white) and the EXIF
      // meaning of each value.
      {"orient1.jpg", {64, 48}, {Red, Lime, Blue, White}},
      {"orient2.jpg", {64, 48}, {Lime, Red, White, Blue}},  // mirrored left to right
      {"orient3.jpg", {64, 48}, {White, Blue, Lime, Red}},  // half turn
      {"orient4.jpg", {64, 48}, {Blue, White, Red, Lime}},  // upside down
      {"orient5.jpg", {48, 64}, {Red, Blue, Lime, White}},  // transposed
      {"orient6.jpg", {48, 64}, {Blue, Red, White, Lime}},  // a quarter turn clockwise
      {"orient7.jpg", {48, 64}, {White, Lime, Blue, Red}},  // transverse
      {"orient8.jpg", {48, 64}, {Lime, White, Red, Blue}},  // three quarters
      // The EXIF block need not come first.
      {"orient6_com.jpg", {48, 64}, {Blue, Red, White, Lime}},
      {"orient6_dqt.jpg", {48, 64}, {Blue, Red, White, Lime}},
  };
  for (const auto& c : cases) {
    const QImage image = LoadGraph(F(c.file));
    EXPECT_EQ(image.size(), c.size) << c.file;
    EXPECT_EQ(Quarters(image), c.quarters) << c.file;
    // With false as the second argument the orientation is ignored, and the stored 64 x 48 comes
    // back even for values 5 to 8, which otherwise swap width and height.
    EXPECT_EQ(LoadGraph(F(c.file), false).size(), QSize(64, 48)) << c.file;
  }
  const TExifData exif = LoadExifData(F("orient6.jpg"));
  EXPECT_EQ(exif.Orientation, 6);
  EXPECT_EQ(exif.DateTaken, QDateTime(QDate(2021, 7, 14), QTime(9, 30)));
  // Zero lies outside the EXIF range of 1 to 8 and so stands apart from 1, which means stored
  // upright.
  EXPECT_EQ(LoadExifData(F("quarters.png")).Orientation, 0);

  QImage tilted = LoadGraph(F("quarters.png"));
  RotateBitmap(tilted, 30);
  // The turned picture grows to the box around it: 64 x cos 30 + 48 x sin 30 is about 79 wide, and
  // 64 x sin 30 + 48 x cos 30 about 74 high. Two pixels are allowed for rounding.
  EXPECT_NEAR(tilted.width(), 64 * 0.866 + 48 * 0.5, 2);
  EXPECT_NEAR(tilted.height(), 64 * 0.5 + 48 * 0.866, 2);
  EXPECT_EQ(ColourAt(tilted, 0.02, 0.02), Other);  // the uncovered corner is black
}

// The probe reports the stored size: orient6.jpg gives 64 x 48 here although it loads as 48 x 64.
// Files it cannot measure give -1 x -1, and that includes valid JPEG 2000 pictures.
TEST_F(ImageLoadTest, HeaderProbesNeverDecode) {
  const struct {
    const char* file;
    int w, h;
  } cases[] = {{"quarters.jpg", 64, 48}, {"orient6.jpg", 64, 48}, {"quarters.png", 64, 48}, {"quarters.bmp", 64, 48},
               {"still.gif", 40, 30},    {"anim.gif", 40, 30},    {"big4000.jpg", 4000, 3000},
               {"wide40000.png", 40000, 1}, {"notes.txt", -1, -1}, {"nosof.jpg", -1, -1}, {"quarters.jp2", -1, -1}};
  for (const auto& c : cases) {
    // Starting from 0 shows that the -1 of a failed probe is really written and not left over.
    int w = 0, h = 0;
    GetImageResolution(F(c.file), w, h);
    EXPECT_EQ(QSize(w, h), QSize(c.w, c.h)) << c.file;
  }
  int w = 0, h = 0;
  // Unlike format detection, the probe does not throw for a missing file; it answers -1 x -1.
  GetImageResolution(dir.Path(QStringLiteral("missing.jpg")), w, h);
  EXPECT_EQ(QSize(w, h), QSize(-1, -1));
}

TEST_F(ImageLoadTest, ThumbnailsDecodeReducedAndShowTheMiddleFrame) {
  // The result is the largest of 1, 2, 4 and 8 that does not exceed the shrink factor, so the
  // reduced decode is never narrower than the thumbnail. Here 4000 / 400 = 10 gives 8 and a decode
  // 500 wide; below, 4000 / 1500 = 2.67 gives 2.
  EXPECT_EQ(JpegThumbScale(4000, 3000, 400, -1), 8);  // factor 10
  EXPECT_EQ(JpegThumbScale(4000, 3000, 1000, -1), 4);
  EXPECT_EQ(JpegThumbScale(4000, 3000, 1500, -1), 2);
  EXPECT_EQ(JpegThumbScale(4000, 3000, 3000, -1), 1);
  int w = 0, h = 0, frames = 0;
  QImage thumb = LoadThumbnail(F("big4000.jpg"), 400, w, h, frames);
  EXPECT_EQ(thumb.size(), QSize(400, 300));
  // The width and height handed back are those of the full picture, not of the thumbnail.
  EXPECT_EQ(QSize(w, h), QSize(4000, 3000));
  EXPECT_EQ(frames, 1);

  thumb = LoadThumbnail(F("anim.gif"), 80, w, h, frames);
  EXPECT_EQ(frames, 3);
  // Thumbnails are also enlarged: the 40 x 30 animation doubles to the 80 pixels asked for. Lime
  // is the second of its three frames.
  EXPECT_EQ(thumb.size(), QSize(80, 60));
  EXPECT_EQ(ColourAt(thumb, 0.5, 0.5), Lime);

  // Nothing in this test creates the clip, yet a picture is expected, with a reported size of
  // exactly twice the thumbnail: 2 x 117 = 234 and 2 x 87 = 174.
  thumb = LoadThumbnail(QStringLiteral("/videos/clip.mp4"), 117, w, h, frames);
  EXPECT_EQ(QSize(w, h), QSize(234, 174));
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(thumb.size(), QSize(117, 87));

  thumb = LoadThumbnail(F("quarters.png"), 32, w, h, frames);
  EXPECT_EQ(thumb.size(), QSize(32, 24));
  EXPECT_EQ(Quarters(thumb), kUpright);

  // Exactly as wide as asked, the height rounded to the nearest pixel; headers a simple probe
  // misreads still give thumbnails; a BMP named ".jpg" is decoded as a JPEG and gives none.
  const struct {
    const char* File;
    int Width;
    // The heights follow from 400 x 40 / 600 = 26.7, rounded to 27, and 301 x 40 / 401 = 30.02,
    // rounded to 30. A size of 0 x 0 is what a null QImage reports.
    QSize Thumb;
  } boxes[] = {{"r600x400.jpg", 40, {40, 27}}, {"r401x301.jpg", 40, {40, 30}}, {"arith.jpg", 32, {32, 24}},
               {"stray.jpg", 32, {32, 24}},    {"bmp_named.jpg", 32, {0, 0}}};
  for (const auto& b : boxes) {
    thumb = LoadThumbnail(F(b.File), b.Width, w, h, frames);
    EXPECT_EQ(thumb.size(), b.Thumb) << b.File;
  }
  for (const char* file : {"arith.jpg", "stray.jpg"}) {
    GetImageResolution(F(file), w, h);
    EXPECT_EQ(QSize(w, h), QSize(64, 48)) << file;
  }

  // Photos stored on their side get the box of the upright picture.
  thumb = LoadThumbnail(F("orient6.jpg"), 24, w, h, frames);
  // The width asked for applies after turning: the upright picture is 48 x 64, so 24 wide gives 64
  // x 24 / 48 = 32 high.
  EXPECT_EQ(thumb.size(), QSize(24, 32));
  EXPECT_EQ(Quarters(thumb), (std::array<TColour, 4>{Blue, Red, White, Lime}));

  thumb = LoadThumbnail(F("notes.txt"), 32, w, h, frames);
  EXPECT_TRUE(thumb.isNull());
  // The variables still hold the values of the previous thumbnail, so a failed call has to
  // overwrite them itself.
  EXPECT_EQ(QSize(w, h), QSize(-1, -1));
  EXPECT_EQ(frames, 0);
}

TEST_F(ImageLoadTest, SizeWindowAndMemoryBound) {
  EXPECT_TRUE(LoadPngFile(F("wide40000.png")).isNull());         // outside the window
  EXPECT_EQ(LoadGraphWic(F("wide40000.png")).size(), QSize(40000, 1));  // the general decoder has none
  EXPECT_TRUE(LoadGraphWic(F("bomb.png")).isNull());             // 1.6 billion pixels: refused
  EXPECT_TRUE(LoadGraph(F("bomb.png")).isNull());
  EXPECT_FALSE(IsValidGraph(F("bomb.png")));
  EXPECT_TRUE(IsValidGraph(F("quarters.jpg")));
  EXPECT_FALSE(IsValidGraph(F("garbage.jpg")));
  EXPECT_FALSE(IsValidGraph(dir.Path(QStringLiteral("gone.png"))));  // and says so
  ASSERT_FALSE(boxes->Shown().isEmpty());
  EXPECT_TRUE(boxes->Shown().last().Text.startsWith(QStringLiteral("File does not exist!")));
  // Memory figures count the pixels' 24 bits, as the warnings and reports state them.
  EXPECT_EQ(BitmapRamSize(QImage(), 1000, 1000), 3000000);
  // An image with alpha counts four bytes a pixel. The size comes from the arguments; the 1 x 1
  // image only supplies its format.
  EXPECT_EQ(BitmapRamSize(QImage(1, 1, QImage::Format_ARGB32), 1000, 1000), 4000000);
  // Without a quality the JPEG writer makes no folders.
  const QString nested = dir.Path(QStringLiteral("no/such/folder/x.jpg"));
  EXPECT_FALSE(SaveBitmapAsJpeg(LoadGraph(F("quarters.png")), nested));
  // Looks for the topmost folder, so even a partly created path would be noticed.
  EXPECT_FALSE(QFileInfo::exists(dir.Path(QStringLiteral("no"))));
}

TEST_F(ImageLoadTest, SmallFilesClaimingHugePicturesAreRefusedBeforeDecoding) {
  // A few hundred bytes cannot hold 16384 x 16384 pixels by any real compression.
  for (const char* bomb : {"bomb16k.jpg", "bomb16k.j2k"}) {
    EXPECT_TRUE(LoadGraph(F(bomb)).isNull()) << bomb;
    EXPECT_FALSE(IsValidGraph(F(bomb))) << bomb;
    int w = 0, h = 0, frames = 0;
    EXPECT_TRUE(LoadThumbnail(F(bomb), 64, w, h, frames).isNull()) << bomb;
  }
  EXPECT_TRUE(LoadGraphAtLeast(F("bomb16k.jpg"), true, [](QSize) { return QSize(100, 100); }).isNull());
  // About 268 million pixels in 373 bytes would be some 720,000 pixels per byte. The photo
  // accepted below has 12,000,000 / 83,337, or about 144.
  EXPECT_FALSE(PlausiblePictureSize(QSize(16384, 16384), 373));
  EXPECT_TRUE(PlausiblePictureSize(QSize(1024, 1024), 10));    // small pictures always may
  EXPECT_TRUE(PlausiblePictureSize(QSize(4000, 3000), 83337));  // a gradient photo
  // A truncated JPEG is refused by every path, not patched up by the general decoder.
  const QByteArray big = ReadWholeFile(F("big4000.jpg"));
  // Half the bytes leave the start of the file intact, so what is missing is picture data.
  const QString truncated = dir.Write(QStringLiteral("truncated.jpg"), big.left(big.size() / 2));
  EXPECT_TRUE(LoadGraph(truncated).isNull());
  EXPECT_TRUE(LoadGraphAtLeast(truncated, true, [](QSize) { return QSize(500, 400); }).isNull());
}

TEST_F(ImageLoadTest, AGifScreenLargerThanItsDataCanPaintIsRefused) {
  // Both 62 bytes around one pixel: a 1024 x 1024 screen is as much as any file may claim.
  const struct {
    const char* Fixture;
    QSize Shown;  // invalid: refused
  } cases[] = {{"screen8192.gif", QSize()}, {"screen1024.gif", QSize(1024, 1024)}};
  // A null image reports 0 x 0, which QSize regards as valid. Turning it into QSize() lets a
  // refusal compare equal to the invalid size in the table.
  const auto shown = [](const QImage& image) { return image.isNull() ? QSize() : image.size(); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fixture);
    EXPECT_EQ(QFileInfo(F(c.Fixture)).size(), 62);
    for (bool wic : {false, true}) EXPECT_EQ(shown(LoadGraph(F(c.Fixture), true, wic)), c.Shown) << wic;
    int frames = 0;
    EXPECT_EQ(shown(LoadGifFile(F(c.Fixture), frames)), c.Shown);
    int w = 0, h = 0;
    EXPECT_EQ(LoadThumbnail(F(c.Fixture), 64, w, h, frames).isNull(), !c.Shown.isValid());
    EXPECT_EQ(IsValidGraph(F(c.Fixture)), c.Shown.isValid());
  }
}

TEST_F(ImageLoadTest, PngThumbnailsAreReadReducedWhateverTheirSize) {
  // A valid 16384 x 16384 PNG of 1 MB, and small ones plain and interlaced, with alpha.
  const QString interlaced = dir.Path(QStringLiteral("interlaced.png"));
  // Needs ImageMagick's convert command on the machine; without it the test stops here.
  ASSERT_EQ(QProcess::execute(QStringLiteral("convert"), {F("quarters.png"), QStringLiteral("-interlace"), QStringLiteral("PNG"), interlaced}), 0);
  const struct {
    QString File;
    QSize Full;
    std::array<TColour, 4> Shown;
  } cases[] = {{F("huge16k.png"), {16384, 16384}, {Red, Red, Blue, Blue}},
               {F("quarters.png"), {64, 48}, kUpright},
               {interlaced, {64, 48}, kUpright}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    int w = 0, h = 0, frames = 0;
    const QImage thumb = LoadThumbnail(c.File, 16, w, h, frames);
    EXPECT_EQ(QSize(w, h), c.Full);
    // The height is a whole-number division: 16 x 48 / 64 = 12 for the small pictures and 16 for
    // the square one.
    EXPECT_EQ(thumb.size(), QSize(16, 16 * c.Full.height() / c.Full.width()));
    EXPECT_EQ(Quarters(thumb), c.Shown);
  }
  // Read reduced, it needs about its rows, not its 1 GB of pixels; a GIF its one canvas.
  EXPECT_LT(ThumbnailBytes(F("huge16k.png"), 192), qint64(4) << 20);
  // Frames are composed on the full canvas however small the thumbnail, so at least 4000 x 4000 x
  // 4 = 64,000,000 bytes must be counted.
  EXPECT_GE(ThumbnailBytes(F("gif2000.gif"), 192), qint64(4000) * 4000 * 4);
}

TEST_F(ImageLoadTest, LargeValidPicturesAndSkippedGifFrames) {
  // Above Qt's own allocation limit, below ours: a picture like any other.
  TRenderImageServices services;
  // At four bytes a pixel this takes 9000 x 8000 x 4 = 288,000,000 bytes.
  EXPECT_EQ(LoadGraph(F("large9000.png")).size(), QSize(9000, 8000));
  EXPECT_TRUE(services.IsValidGraph(F("large9000.png")));
  EXPECT_FALSE(services.IsNotAPicture(F("large9000.png")));
  EXPECT_TRUE(services.IsNotAPicture(F("garbage.jpg")));
  EXPECT_TRUE(services.IsNotAPicture(F("bomb.png")));
  // A missing file is not reported as being no picture, so this answer is not simply the opposite
  // of IsValidGraph, which is false for a missing file too.
  EXPECT_FALSE(services.IsNotAPicture(dir.Path(QStringLiteral("missing.png"))));

  // The middle of 2000 one-pixel frames, as the animation composes it.
  int w = 0, h = 0, frames = 0;
  const QImage thumb = LoadThumbnail(F("gif2000.gif"), 100, w, h, frames);
  EXPECT_EQ(frames, 2000);
  EXPECT_EQ(QSize(w, h), QSize(4000, 4000));
  EXPECT_EQ(thumb.size(), QSize(100, 100));
  // A middle frame that only patches the one before: shown over it, not alone on black.
  const QImage patched = LoadThumbnail(F("patched.gif"), 40, w, h, frames);
  EXPECT_EQ(frames, 3);
  ASSERT_EQ(patched.size(), QSize(40, 30));
  // The mask drops the alpha byte. One of the two pixels belongs to the patch and the other to the
  // frame beneath it; drawn alone on black, the patch would leave one of them black.
  EXPECT_EQ(patched.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(patched.pixel(10, 10) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(ImageLoadTest, FastJpegDecoderOutcomes) {
  QByteArray big = ReadWholeFile(F("big4000.jpg"));
  const QString truncated = dir.Write(QStringLiteral("truncated.jpg"), big.left(big.size() / 2));
  const QString tiny = dir.Write(QStringLiteral("tiny.jpg"), "\xFF\xD8\xFF");
  const struct {
    QString file;
    TJpegResult result;
    const char* text;
  } cases[] = {{F("quarters.jpg"), JPEG_SUCCESS, ""},
               {F("garbage.jpg"), JPEG_BADFILE, "JPEG_BADFILE!"},
               {truncated, JPEG_EOF, "JPEG_EOF!"},
               {tiny, JPEG_BADFILE, "File is too small!"}};
  for (const auto& c : cases) {
    // Set to success first, so the failing rows pass only if the loader writes its result.
    TJpegResult r = JPEG_SUCCESS;
    QString why;
    const QImage image = LoadJpegFast(c.file, &r, &why);
    EXPECT_EQ(r, c.result) << c.file.toStdString();
    EXPECT_EQ(why, QString::fromLatin1(c.text)) << c.file.toStdString();
    EXPECT_EQ(image.isNull(), c.result != JPEG_SUCCESS);
  }
}

TEST_F(ImageLoadTest, Wb1ContainersBothWays) {
  const QByteArray jpeg = ReadWholeFile(F("quarters.jpg"));
  for (bool variant : {false, true}) {
    const QByteArray wb1 = MakeWb1(jpeg, variant);
    // The container adds eight bytes in front of the picture and leaves the length of the rest
    // unchanged.
    ASSERT_EQ(wb1.size(), jpeg.size() + 8);
    EXPECT_NE(wb1.mid(8, 100), jpeg.left(100));  // the head really is scrambled
    const QString file = dir.Write(QStringLiteral("photo.wb1"), wb1);
    TWb1Obj obj;
    ASSERT_TRUE(obj.LoadFromFile(file));
    EXPECT_EQ(obj.JpgStream, jpeg);
    EXPECT_EQ(LoadGraph(file).size(), QSize(64, 48));
    ASSERT_TRUE(obj.SaveAsJpg(dir.Path(QStringLiteral("back.jpg"))));
    EXPECT_EQ(ReadWholeFile(dir.Path(QStringLiteral("back.jpg"))), jpeg);
  }
  QByteArray foreign = MakeWb1(jpeg);
  // Only the eight-byte tag is replaced, so the refusal depends on it alone. The lower-case tag
  // further down is accepted, so case does not matter.
  foreign.replace(0, 8, "WWBB2222");
  TWb1Obj obj;
  EXPECT_FALSE(obj.LoadFromFile(dir.Write(QStringLiteral("foreign.wb1"), foreign)));
  // A bare tag with no picture after it is refused as well.
  EXPECT_FALSE(obj.LoadFromFile(dir.Write(QStringLiteral("short.wb1"), "WWBB0000")));
  QByteArray lower = MakeWb1(jpeg);
  lower.replace(0, 8, "wwbb0000");
  EXPECT_TRUE(obj.LoadFromFile(dir.Write(QStringLiteral("lower.wb1"), lower)));
}

TEST_F(ImageLoadTest, BitmapUtilities) {
  QImage image(1, 1, WorkingFormat);
  EXPECT_EQ(BitmapRamSize(image, 100, 50), 100 * 50 * 3);  // the 24 bits of its pixels
  EXPECT_THROW(SetLargeSize(image, 0, 10), EKorvexError);
  EXPECT_THROW(SetLargeSize(image, 10, -1), EKorvexError);
  SetLargeSize(image, 14000, 13000);  // 546,000,000 bytes: a warning, and it still tries
  EXPECT_EQ(image.size(), QSize(14000, 13000));
  ASSERT_EQ(boxes->Shown().size(), 1);
  // 14000 x 13000 x 3 bytes = 546,000,000, and divided by 1024 x 1024 that is 520.71 MB.
  EXPECT_EQ(boxes->Shown()[0].Text, QStringLiteral("Image to be created is very large: 14000 x 13000. Required RAM: 520.71 MB"));
  // Lets go of the very large pixel buffer before the test goes on.
  image = QImage();

  QImage text = CreateTextBitmap(200, 50, QStringLiteral("Hello"), Qt::black);
  EXPECT_EQ(text.size(), QSize(200, 50));
  bool lime = false;
  // Looks for one clearly green pixel as proof that the text was drawn, and stops at the first, so
  // no glyph shape or position is assumed.
  for (int y = 0; y < 50 && !lime; ++y)
    for (int x = 0; x < 200 && !lime; ++x) lime = text.pixelColor(x, y).green() > 200 && text.pixelColor(x, y).red() < 60;
  EXPECT_TRUE(lime);
  FillBitmap(text, Qt::blue);
  EXPECT_EQ(text.pixelColor(0, 0), QColor(Qt::blue));

  const QString out = dir.Path(QStringLiteral("deep/folder/out.jpg"));
  // Given a quality, the writer creates the missing folders, unlike the call without one in the
  // size test.
  ASSERT_TRUE(SaveBitmapAsJpeg(LoadGraph(F("quarters.png")), out, 90));
  const QImage back = LoadGraph(out);
  EXPECT_EQ(back.size(), QSize(64, 48));
  EXPECT_EQ(Quarters(back), kUpright);
}
