/*
 * Checks that file names which are not valid UTF-8 survive the way into a QString and back, and
 * that the file functions can work with them on disk. The first test converts byte strings in
 * memory. The second makes such names through POSIX calls, so its setup does not rest on the
 * conversion under test, then lists, reads, copies, renames and removes the files, each step using
 * names that earlier steps gave.
 */
#include "support/TestSupport.h"

#include "common/ccFileNames.h"

#include <QDir>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Takes the name as raw bytes, so no conversion can alter it. An existing file is a failure
// because of O_EXCL, and so is a short write.
bool WriteRaw(const QByteArray& path, const QByteArray& content) {
  const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, content.constData(), size_t(content.size())) == ssize_t(content.size());
  // close() stands first in the condition so that it runs after a failed write too and the
  // descriptor is not leaked.
  return ::close(fd) == 0 && ok;
}

// lstat() looks at the name itself, so even a dangling link would count as existing.
bool RawExists(const QByteArray& path) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0;
}
}  // namespace

TEST(FileNameBytes, EveryByteSequenceComesBackAsItWas) {
  const struct {
    QByteArray Bytes;
    // Bytes of a broken sequence count one by one: E0 80 AF gives 3, while in E2 82 AC A9 only the
    // final A9 counts.
    int StrayBytes;
  } rows[] = {
      {"plain.jpg", 0},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80.png", 0},  // valid two- and four-byte sequences
      {"caf\xE9.png", 1},                       // Latin-1
      {"\xE9\xE8\xFF\xFE", 4},
      {"cut\xC3", 1},                 // a sequence cut short at the end
      {"\xC3(", 1},                   // a lead byte without its continuation
      {"\xC0\xAF", 2},                // an overlong '/'
      {"\xE0\x80\xAF", 3},            // another overlong form
      {"\xED\xA0\x80", 3},            // an encoded surrogate
      {"\xF4\x90\x80\x80", 4},        // beyond U+10FFFF
      {"\x80\x80", 2},                // lone continuation bytes
      {"ok\xE2\x82\xAC\xA9ok", 1},    // a valid euro sign, then a stray continuation byte
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Bytes.toHex().toStdString());
    const QString name = FromUtf8KeepingStrays(row.Bytes);
    EXPECT_EQ(ToUtf8KeepingStrays(name), row.Bytes);
    EXPECT_EQ(HasStrayBytes(name), row.StrayBytes > 0);
    int strays = 0;
    // StrayByteAt is negative for an ordinary character; the comparison adds 0 or 1, so each stray
    // byte must take up exactly one position.
    for (qsizetype i = 0; i < name.size(); ++i) strays += StrayByteAt(name, i) >= 0;
    EXPECT_EQ(strays, row.StrayBytes);
    if (row.StrayBytes == 0) {
      EXPECT_EQ(name, QString::fromUtf8(row.Bytes));
    }
  }
  // A real surrogate pair is text, not two stray bytes.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  EXPECT_FALSE(HasStrayBytes(emoji));
  EXPECT_EQ(PrintableFileName(FromUtf8KeepingStrays("caf\xE9.png")), QStringLiteral("caf\\xe9.png"));
}

TEST(FileNameBytes, FilesWithSuchNamesCanBeListedReadCopiedRenamedAndRemoved) {
  TTestDir dir;
  const QByteArray root = QFile::encodeName(dir.Path(QStringLiteral("old")));
  ASSERT_TRUE(QDir().mkpath(dir.Path(QStringLiteral("old"))));
  ASSERT_EQ(::mkdir(root + "/sub\xE9", 0755), 0);
  ASSERT_TRUE(WriteRaw(root + "/caf\xE9.png", "picture bytes"));
  ASSERT_TRUE(WriteRaw(root + "/.hidden\xE9.png", "x"));
  ASSERT_TRUE(WriteRaw(root + "/sub\xE9/inner.png", "inner"));

  // With false, neither the dot file nor the picture inside the subfolder is listed, which leaves
  // one file and one folder.
  const TFolderListing listing = ListFolder(dir.Path(QStringLiteral("old")), false);
  ASSERT_EQ(listing.Files.size(), 1);
  ASSERT_EQ(listing.Folders.size(), 1);
  const QString file = listing.Files[0];
  EXPECT_EQ(FileNameToBytes(file), root + "/caf\xE9.png");
  EXPECT_EQ(ListFolder(dir.Path(QStringLiteral("old")), true).Files.size(), 2);
  // Here the stray byte is in the parent folder, and it must survive in the paths built from it.
  EXPECT_EQ(ListFolder(listing.Folders[0], false).Files, QStringList{listing.Folders[0] + QStringLiteral("/inner.png")});
  EXPECT_FALSE(FolderIdentity(listing.Folders[0]).isEmpty());

  const TFileFacts facts = FileFacts(file);
  EXPECT_TRUE(facts.Exists && facts.IsFile && !facts.IsDir);
  EXPECT_EQ(facts.Size, 13);
  EXPECT_TRUE(facts.Modified.isValid());
  EXPECT_TRUE(FileFacts(listing.Folders[0]).IsDir);
  QFile in;
  ASSERT_TRUE(OpenForReading(in, file));
  EXPECT_EQ(in.readAll(), QByteArray("picture bytes"));
  in.close();

  // Copies and renames never replace a file that is there.
  const QString copy = FromUtf8KeepingStrays(root + "/copy\xE8.png");
  ASSERT_TRUE(CopyFile(file, copy));
  EXPECT_FALSE(CopyFile(file, copy));
  QFile copied;
  ASSERT_TRUE(OpenForReading(copied, copy));
  EXPECT_EQ(copied.readAll(), QByteArray("picture bytes"));
  EXPECT_FALSE(RenameFile(copy, file));
  // A refused rename must leave its source in place.
  EXPECT_TRUE(RawExists(root + "/copy\xE8.png"));
  const QString renamed = FromUtf8KeepingStrays(root + "/renamed\xE7.png");
  ASSERT_TRUE(RenameFile(copy, renamed));
  EXPECT_FALSE(RawExists(root + "/copy\xE8.png"));
  EXPECT_TRUE(RawExists(root + "/renamed\xE7.png"));
  EXPECT_TRUE(RemoveFile(renamed));
  EXPECT_FALSE(RawExists(root + "/renamed\xE7.png"));
  EXPECT_FALSE(FileFacts(renamed).Exists);
  QFile none;
  EXPECT_FALSE(OpenForReading(none, renamed));
}
#endif
