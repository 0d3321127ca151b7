/*
 * Checks that replacing a file through the atomic writer is all or nothing. Each test works in its
 * own TTestDir and looks at three things afterwards: the target's bytes, its permission bits and
 * the folder listing, which would reveal a leftover temporary file.
 */
#include "support/TestSupport.h"

#include "common/ccAtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Hidden and system entries are included, so a leftover with a dot name is listed too.
QStringList Everything(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

unsigned ModeOf(const QString& file) {
  // Zeroed first, so if stat fails the result is 0 and matches none of the expected modes.
  struct stat st {};
  ::stat(QFile::encodeName(file).constData(), &st);
  return unsigned(st.st_mode) & 0777;
}
}  // namespace

TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
  TTestDir dir;
  const QString file = dir.Write(QStringLiteral("list.txt"), "old contents\n");
  {
    // The limit lasts only for this block. 5000 bytes exceed it at once, while the stream below
    // passes it on its second write: 800 fits, 1600 does not.
    TFileSizeLimit full(1000);
    QString why;
    EXPECT_FALSE(WriteFileAtomically(file, QByteArray(5000, 'x'), &why));
    EXPECT_FALSE(why.isEmpty());
    // Streaming writes fail at the write that does not fit, and commit refuses after it.
    TAtomicFile stream(file);
    ASSERT_TRUE(stream.Open());
    EXPECT_TRUE(stream.Write(QByteArray(800, 'y')));
    EXPECT_FALSE(stream.Write(QByteArray(800, 'y')));
    EXPECT_FALSE(stream.Commit());
  }
  EXPECT_EQ(ReadWholeFile(file), QByteArray("old contents\n"));
  EXPECT_EQ(Everything(dir.Path()), QStringList{QStringLiteral("list.txt")});
  // An abandoned write is dropped as well.
  {
    TAtomicFile abandoned(file);
    ASSERT_TRUE(abandoned.Open());
    abandoned.Write("half");
  }
  EXPECT_EQ(Everything(dir.Path()), QStringList{QStringLiteral("list.txt")});
}

TEST(AtomicFile, KeepsPermissionsAndWritesThroughLinks) {
  TTestDir dir;
  const QString file = dir.Write(QStringLiteral("private.txt"), "a");
  // 0600 differs from the 0644 a new file gets under umask 022, so a replacement that lost the old
  // bits would show.
  ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
  ASSERT_TRUE(WriteFileAtomically(file, "b"));
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ReadWholeFile(file), QByteArray("b"));

  const QString link = dir.Path(QStringLiteral("link.txt"));
  ASSERT_TRUE(QFile::link(file, link));
  ASSERT_TRUE(WriteFileAtomically(link, "c"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadWholeFile(file), QByteArray("c"));
  EXPECT_EQ(ModeOf(file), 0600u);

  // A new file gets the usual bits: 0666 less the umask.
  const mode_t mask = ::umask(022);
  const QString fresh = dir.Path(QStringLiteral("fresh.txt"));
  ASSERT_TRUE(WriteFileAtomically(fresh, "d"));
  EXPECT_EQ(ModeOf(fresh), 0644u);
  ::umask(mask);
}
