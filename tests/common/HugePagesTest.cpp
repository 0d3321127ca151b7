#include "common/ccHugePages.h"

#include <QPainter>
#include <gtest/gtest.h>

TEST(NewLargeImage, LargePicturesLiveInAlignedMemoryAndBehaveAsAnyOther) {
  QImage large = NewLargeImage(3000, 2000, QImage::Format_RGB32);
  ASSERT_EQ(large.size(), QSize(3000, 2000));
  ASSERT_EQ(large.bytesPerLine(), 3000 * 4);
  // Its own memory, starting on a huge-page boundary, so the kernel can back it with them.
  EXPECT_EQ(reinterpret_cast<quintptr>(large.constBits()) % (2 * 1024 * 1024), 0u);
  large.fill(Qt::red);
  QImage copy = large;  // shares, then detaches on the first change
  QPainter(&copy).fillRect(0, 0, 10, 10, Qt::blue);
  EXPECT_EQ(large.pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(copy.pixel(5, 5), qRgb(0, 0, 255));
  large = QImage();  // the memory goes back; the copy keeps its own
  EXPECT_EQ(copy.pixel(2999, 1999), qRgb(255, 0, 0));

  const QImage small = NewLargeImage(64, 48, QImage::Format_RGB32);
  EXPECT_EQ(small.size(), QSize(64, 48));
  EXPECT_TRUE(NewLargeImage(0, 10, QImage::Format_RGB32).isNull());
}
