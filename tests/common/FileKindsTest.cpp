/*
 * Runs one table of paths through all six file kind checks, which judge by the extension in any
 * letter case. Only the path text matters here, as no files are created.
 */
#include "support/TestSupport.h"
#include "common/ccFileKinds.h"

#include <gtest/gtest.h>

TEST(FileKinds, RecognisedByExtensionWithoutRegardToCase) {
  // Each row states all six answers, so a kind that wrongly claims a foreign extension fails too.
  // The two video kinds overlap without one containing the other: mp4 is in both, tp only in the
  // first and WEBM only in the wide one. In the last row the dot belongs to the folder, so the
  // file has no extension.
  const struct {
    const char* file;
    bool jpeg, jpeg2000, image, wb1, video, videoWide;
  } cases[] = {
      {"/p/a.jpg", true, false, true, false, false, false},
      {"/p/a.JFIF", true, false, true, false, false, false},
      {"/p/a.Jp", true, false, true, false, false, false},
      {"/p/a.jp2", false, true, true, false, false, false},
      {"/p/a.png", false, false, true, false, false, false},
      {"/p/a.gif", false, false, true, false, false, false},
      {"/p/a.bmp", false, false, true, false, false, false},
      {"/p/a.wb1", false, false, false, true, false, false},
      {"/p/a.tiff", false, false, false, false, false, false},
      {"/p/clip.mp4", false, false, false, false, true, true},
      {"/p/clip.WEBM", false, false, false, false, false, true},
      {"/p/clip.tp", false, false, false, false, true, false},
      {"/p/noext", false, false, false, false, false, false},
      {"/p.jpg/noext", false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    const QString f = QString::fromUtf8(c.file);
    // The path is added to each check because all rows share these lines.
    EXPECT_EQ(IsJpeg(f), c.jpeg) << c.file;
    EXPECT_EQ(IsJpeg2000(f), c.jpeg2000) << c.file;
    EXPECT_EQ(IsImage(f), c.image) << c.file;
    EXPECT_EQ(IsWB1(f), c.wb1) << c.file;
    EXPECT_EQ(IsVideo(f), c.video) << c.file;
    EXPECT_EQ(IsVideoWide(f), c.videoWide) << c.file;
  }
}
