// The home trash as freedesktop.org desktops lay it out: made on demand for
// the owner only, a free name for each arrival, where it came from percent-encoded.
#include "platform/Trash.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(Trash, EachArrivalGetsAFreeNameAndItsOriginInTheInfoFile) {
  TTestDir dir;
  // HOME lies in the test's folder; with the relative XDG_DATA_HOME ignored, the trash falls back
  // to .local/share below it and the user's own stays untouched.
  const TScopedEnv home("HOME", QFile::encodeName(dir.Path(QStringLiteral("home"))));
  const TScopedEnv data("XDG_DATA_HOME", "relative/share");  // not absolute: ignored
  const QString trash = dir.Path(QStringLiteral("home/.local/share/Trash"));
  // The name holds a blank, a non-ASCII letter, % and #, all of which the Path line has to
  // survive.
  const QString name = QStringLiteral("a b ü%#.jpg");
  const QStringList sources = {dir.Write(QStringLiteral("one/") + name, "1"), dir.Write(QStringLiteral("two/") + name, "2")};
  for (const QString& source : sources) {
    QString why;
    ASSERT_TRUE(MoveToTrash(source, &why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(source));
  }
  EXPECT_EQ(QFileInfo(trash).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
  // The second arrival meets a taken name and gets the number after the whole name: "a b
  // ü%#.jpg.2", with "a b ü%#.jpg.2.trashinfo" in the info folder.
  const QString names[] = {name, name + QStringLiteral(".2")};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ReadWholeFile(trash + QStringLiteral("/files/") + names[i]), QByteArray::number(i + 1));
    const QByteArray info = ReadWholeFile(trash + QStringLiteral("/info/") + names[i] + QStringLiteral(".trashinfo"));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^\\[Trash Info\\]\nPath=([^\n]*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$")).match(QString::fromLatin1(info));
    ASSERT_TRUE(m.hasMatch()) << info.constData();
    EXPECT_FALSE(m.captured(1).contains(QLatin1Char(' ')) || m.captured(1).contains(QLatin1Char('#')));
    // Decoding has to give the source's full path byte for byte, so each info file names its own
    // folder, one or two.
    EXPECT_EQ(QByteArray::fromPercentEncoding(m.captured(1).toLatin1()), QFile::encodeName(sources[i]));
  }
}
