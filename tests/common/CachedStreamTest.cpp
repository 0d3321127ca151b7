/*
 * Checks the cached reader and writer against the exact bytes on disk and against each other. Many
 * tests write in an inner block, so that the writer is destroyed and its bytes are in the file
 * before a reader opens it. Cache sizes are often tiny to force typed values, seeks and lines
 * across block borders. The rest covers date conversion, refusal of bad counts and magics, view
 * windows, error messages and splitting text into lines.
 */
#include "common/ccCachedStream.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Builds the array byte by byte because a plain C string literal would end at its first zero, and
// most expected contents hold zeros.
QByteArray Bytes(std::initializer_list<int> list) {
  QByteArray b;
  for (int v : list) b.append(char(v));
  return b;
}
}  // namespace

TEST(CachedStream, BooleansAreFFAndAnyNonZeroReadsTrue) {
  TTestDir dir;
  const QString file = dir.Path(QStringLiteral("b.bin"));
  {
    TWriteCachedStream w(file);
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    w.WriteByte(0x01);
  }
  EXPECT_EQ(ReadWholeFile(file), Bytes({0xFF, 0x00, 0x01}));
  TReadCachedStream r(file);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_TRUE(r.ReadBoolean());
}

TEST(CachedStream, StringsAreCountedUtf8) {
  TTestDir dir;
  const QString file = dir.Path(QStringLiteral("s.bin"));
  {
    TWriteCachedStream w(file);
    w.WriteStringU(QStringLiteral("é"));
    w.WriteStringU(QString());
  }
  // The count is four bytes, low byte first, and counts bytes rather than characters: one é gives
  // 2, then C3 A9. A null string is just a zero count.
  EXPECT_EQ(ReadWholeFile(file), Bytes({2, 0, 0, 0, 0xC3, 0xA9, 0, 0, 0, 0}));
}

TEST(CachedStream, OverwritingInsideKeepsTheLogicalSize) {
  TTestDir dir;
  const QString file = dir.Path(QStringLiteral("o.bin"));
  {
    TWriteCachedStream w(file, 4);  // a tiny cache so the seek leaves the cached window
    w.WriteText("0123456789");
    // Writing two bytes at 4 moves the position to 6, but the size stays 10 because the write ends
    // inside the existing data.
    w.Seek(4, soBeginning);
    w.WriteText("ab");
    EXPECT_EQ(w.Size(), 10);
    EXPECT_EQ(w.Position(), 6);
  }
  EXPECT_EQ(ReadWholeFile(file), QByteArray("0123ab6789"));
}

TEST(CachedStream, EveryTypedValueRoundTripsLittleEndian) {
  TTestDir dir;
  const QString file = dir.Path(QStringLiteral("t.bin"));
  const QDateTime when(QDate(2024, 2, 29), QTime(18, 30, 15));
  {
    TWriteCachedStream w(file, 16);
    w.MagicNo = "KORVEX";
    w.WriteMagicVer(1237);
    w.WriteByte(250);
    w.WriteShortInt(-5);
    w.WriteWord(65000);
    w.WriteSmallInt(-30000);
    w.WriteInteger(-123456789);
    w.WriteCardinal(4000000000u);
    w.WriteSingle(1.5f);
    w.WriteDate(DateTimeToDays(when));
    w.WriteEnter();
    w.WriteStringU(QStringLiteral("Ünïcødé ✓ 日本"));
    w.WriteStringA("ansi");
    w.WriteChars("raw");
    w.WriteStrings({QStringLiteral("one"), QString(), QStringLiteral("three")});
    w.WriteBytes(QByteArray("\x00\x01\x02", 3));
    w.WritePadding(5);
    w.WriteTextLn("line");
  }
  const QByteArray raw = ReadWholeFile(file);
  // 1237 is 0x04D5, so the low byte D5 comes first, right after the six magic bytes.
  EXPECT_EQ(raw.left(8), QByteArray("KORVEX") + Bytes({0xD5, 0x04}));
  // Offset 14 is 6 for the magic, 2 for the version, 1 and 1 for the two byte-sized values, and 2
  // and 2 for the two 16-bit ones.
  EXPECT_EQ(raw.mid(14, 4), Bytes({0xEB, 0x32, 0xA4, 0xF8}));  // -123456789

  // The reads must follow the order of the writes exactly, since the values carry no type marks
  // and one wrong width would shift everything after it.
  TReadCachedStream r(file, 16);
  r.MagicNo = "KORVEX";
  EXPECT_EQ(r.ReadMagicVer(), 1237);
  EXPECT_EQ(r.ReadByte(), 250);
  EXPECT_EQ(r.ReadShortInt(), -5);
  EXPECT_EQ(r.ReadWord(), 65000);
  EXPECT_EQ(r.ReadSmallInt(), -30000);
  EXPECT_EQ(r.ReadInteger(), -123456789);
  EXPECT_EQ(r.ReadCardinal(), 4000000000u);
  EXPECT_EQ(r.ReadSingle(), 1.5f);
  EXPECT_EQ(DaysToDateTime(r.ReadDate()), when);
  // 3338 is 13 * 256 + 10, a CR in the high byte and an LF in the low one.
  EXPECT_EQ(r.ReadEnter(), 3338);
  EXPECT_EQ(r.ReadStringU(), QStringLiteral("Ünïcødé ✓ 日本"));
  EXPECT_EQ(r.ReadStringA(), QByteArray("ansi"));
  EXPECT_EQ(r.ReadChars(3), QByteArray("raw"));
  EXPECT_EQ(r.ReadStrings(), (QStringList{QStringLiteral("one"), QString(), QStringLiteral("three")}));
  EXPECT_EQ(r.ReadBytes(), QByteArray("\x00\x01\x02", 3));
  r.ReadPadding(5);
  // With a length argument no count is read from the file: the six bytes are "line" plus the CR LF
  // that WriteTextLn added.
  EXPECT_EQ(r.ReadStringA(6), QByteArray("line\r\n"));
  // Ending exactly at the size shows that the readers together consumed as many bytes as the
  // writers produced.
  EXPECT_EQ(r.Position(), r.Size());
  EXPECT_EQ(r.ReadStringA(10), QByteArray());  // at the end: nothing, never past it
  EXPECT_THROW(r.ReadChars(0), EKorvexError);
}

TEST(CachedStream, DatesUseTheDayCountSince1899) {
  EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
  // 30 December to 1 January is two days, and noon adds half a day.
  EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
  EXPECT_EQ(DaysToDateTime(45000.25), QDateTime(QDate(2023, 3, 15), QTime(6, 0)));
  // Before the epoch the whole days carry the sign and the time still counts forward:
  // 29 December 1899, 06:00 is -1.25.
  const QDateTime before(QDate(1899, 12, 29), QTime(6, 0));
  EXPECT_DOUBLE_EQ(DateTimeToDays(before), -1.25);
  EXPECT_EQ(DaysToDateTime(-1.25), before);
  // Day counts from a damaged file: no date, and no undefined arithmetic on the way.
  for (double days : {1e300, -1e300, 2958466.0, -693594.0, std::nan("")}) EXPECT_FALSE(DaysToDateTime(days).isValid()) << days;
  // The last accepted day counts at both ends; the loop above rejects the values one day beyond
  // each, 2958466 and -693594.
  EXPECT_EQ(DaysToDateTime(2958465.0).date(), QDate(9999, 12, 31));
  EXPECT_EQ(DaysToDateTime(-693593.0).date(), QDate(1, 1, 1));
}

TEST(CachedStream, ReadsAcrossCacheBlocksMatchTheFile) {
  TTestDir dir;
  QByteArray content(5000, '\0');
  // i * 7 alone repeats every 256 bytes, so a read from the wrong block could still match. The
  // slow i / 251 term breaks that: byte 0 is 0 and byte 256 is 1.
  for (int i = 0; i < content.size(); ++i) content[i] = char((i * 7 + i / 251) & 0xFF);
  const QString file = dir.Write(QStringLiteral("c.bin"), content);
  for (bool aligned : {false, true}) {
    for (int cacheSize : {1, 7, 64, 4096, 32768}) {
      TReadCachedStream r(file, cacheSize);
      r.SetUseAlignedCache(aligned);
      // The seed depends only on the cache size and mode, so a failing sequence comes back
      // identically on the next run.
      QRandomGenerator rng(quint32(cacheSize * 2 + aligned));
      for (int step = 0; step < 300; ++step) {
        // Positions run up to 5009, past the 5000 bytes of content, so some reads start at or
        // beyond the end.
        const qint64 pos = rng.bounded(content.size() + 10);
        const qint64 len = rng.bounded(200);
        r.Seek(pos, soBeginning);
        QByteArray got(len, '\0');
        const qint64 n = r.Read(got.data(), len);
        // mid() cuts at the end just as Read must: position 4950 with length 199 gives 50 bytes,
        // and a start past the end gives none. In that case the position stays where Seek put it.
        const QByteArray expected = content.mid(pos, len);
        ASSERT_EQ(n, expected.size()) << "aligned " << aligned << " cache " << cacheSize << " pos " << pos;
        ASSERT_EQ(got.left(n), expected) << "aligned " << aligned << " cache " << cacheSize << " pos " << pos;
        EXPECT_EQ(r.Position(), pos + n);
      }
    }
  }
}

TEST(CachedStream, MagicChecksCompareOnlyTheMagicsBytes) {
  TTestDir dir;
  const QString foreign = dir.Write(QStringLiteral("f.bin"), "OTHERMAGIC\x01\x00");
  TReadCachedStream r(foreign);
  r.MagicNo = "KORVEX";
  EXPECT_EQ(r.ReadMagicVer(), 0);
  // Only the six bytes compared with the magic are consumed; after a mismatch the version is not
  // read.
  EXPECT_EQ(r.Position(), 6);

  const QString shortFile = dir.Write(QStringLiteral("s.bin"), "KOR");
  TReadCachedStream s(shortFile);
  EXPECT_FALSE(s.ReadMagicNo("KORVEX"));

  TReadCachedStream e(foreign);
  EXPECT_THROW(e.ReadMagicVer(), EAssertionFailed);  // no magic set
  TTestDir out;
  TWriteCachedStream w(out.Path(QStringLiteral("w.bin")));
  EXPECT_THROW(w.WriteMagicVer(1), EAssertionFailed);
  w.MagicNo = "M";
  // Version 0 is refused on writing, as ReadMagicVer returns 0 for a foreign file and the two
  // could not be told apart.
  EXPECT_THROW(w.WriteMagicVer(0), EKorvexError);
}

TEST(CachedStream, HostileCountsAreRefusedBeforeReading) {
  TTestDir dir;
  // Counts that claim more bytes than the file holds: 8-bit string, UTF-8 string, bytes.
  const QByteArray tooLong = Bytes({100, 0, 0, 0}) + "abc";
  // 0x7FFFFFFF is the largest signed 32-bit value, so adding the position to it in 32 bits would
  // overflow, unlike the plain 100 above.
  const QByteArray huge = Bytes({0xFF, 0xFF, 0xFF, 0x7F}) + "abc";
  for (const QByteArray& content : {tooLong, huge}) {
    const QString file = dir.Write(QStringLiteral("h.bin"), content);
    // Each attempt gets a new reader so that it starts at the count again.
    TReadCachedStream a(file);
    // Caught by hand rather than with EXPECT_THROW because the text of the failed check is
    // compared as well.
    try {
      a.ReadStringA();
      FAIL() << "an 8-bit string longer than the file was read";
    } catch (const EAssertionFailed& e) {
      EXPECT_EQ(e.Check(), QStringLiteral("TReadCachedStream: Invalid string size!"));
    }
    TReadCachedStream u(file);
    EXPECT_THROW(u.ReadStringU(), EAssertionFailed);
    TReadCachedStream b(file);
    EXPECT_THROW(b.ReadBytes(), EAssertionFailed);
  }
  // Exactly the rest of the file is fine.
  const QString exact = dir.Write(QStringLiteral("e.bin"), Bytes({3, 0, 0, 0}) + "abc");
  TReadCachedStream ok(exact);
  EXPECT_EQ(ok.ReadStringA(), QByteArray("abc"));
}

TEST(CachedStream, ViewWindowShiftsReads) {
  TTestDir dir;
  const QString file = dir.Write(QStringLiteral("v.bin"), "headerPAYLOADtrailer");
  TReadCachedStream r(file, 4);
  // The window starts at byte 6 and is 7 long, so size, positions and end all refer to PAYLOAD.
  // Reading 100 bytes stops at its end, and seeking -4 from the end lands on 7 - 4 = 3.
  r.SetViewWindow(6, 7);
  EXPECT_EQ(r.Size(), 7);
  EXPECT_EQ(r.ReadStringA(100), QByteArray("PAYLOAD"));
  EXPECT_EQ(r.Seek(-4, soEnd), 3);
  EXPECT_EQ(r.ReadStringA(4), QByteArray("LOAD"));
  // 10 + 100 reaches far past the 20 bytes of the file.
  EXPECT_THROW(r.SetViewWindow(10, 100), EAssertionFailed);
}

TEST(CachedStream, WriterReadsBackWhatItWrote) {
  TTestDir dir;
  const QString file = dir.Path(QStringLiteral("rw.bin"));
  TWriteCachedStream w(file, 8, 5, true);
  for (int i = 0; i < 10; ++i) w.WriteInteger(i * 1000);
  // Integers take 4 bytes, so offset 12 is the fourth value, 3000. Two reads move on to 20, where
  // the next write replaces 5000 without changing the size of 40.
  w.Seek(12, soBeginning);
  EXPECT_EQ(w.ReadInteger(), 3000);
  EXPECT_EQ(w.ReadInteger(), 4000);
  w.WriteInteger(-1);  // overwrites the sixth value
  w.Seek(20, soBeginning);
  EXPECT_EQ(w.ReadInteger(), -1);
  EXPECT_EQ(w.Size(), 40);
  w.SetSize(8);
  EXPECT_EQ(w.Size(), 8);
  // The size is asked from the file system while the writer is still open, so everything pending
  // has to be flushed first.
  w.Flush();
  EXPECT_EQ(QFileInfo(file).size(), 8);
}

TEST(CachedStream, DisabledCacheSeesChangesOnDisk) {
  TTestDir dir;
  const QString file = dir.Write(QStringLiteral("d.bin"), "AAAAAAAA");
  TReadCachedStream r(file);
  EXPECT_EQ(r.ReadByte(), 'A');
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write("BBBBBBBB");
  }
  EXPECT_EQ(r.ReadByte(), 'A');  // still the cached block
  // Disabled twice and enabled twice, with a read after each enable. Both must give B: the block
  // of As fetched before the change may not be served again.
  r.DisableStreamReadCache();
  r.DisableStreamReadCache();
  EXPECT_EQ(r.ReadByte(), 'B');
  r.EnableStreamReadCache();
  EXPECT_EQ(r.ReadByte(), 'B');
  r.EnableStreamReadCache();
  EXPECT_EQ(r.ReadByte(), 'B');
}

TEST(CachedStream, OperatingSystemFailuresNameTheFile) {
  TTestDir dir;
  try {
    TReadCachedStream r(dir.Path(QStringLiteral("missing.bin")));
    FAIL();
  } catch (const EStreamError& e) {
    // Only the start of the message is compared, up to the line break after the full path; the
    // text that follows is left open.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot open ") + dir.Path(QStringLiteral("missing.bin")) +
                                       QStringLiteral(".\n")))
        << e.what();
  }
  try {
    // The parent folder does not exist, so creating the file fails.
    TWriteCachedStream w(dir.Path(QStringLiteral("no/folder/x.bin")));
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create "))) << e.what();
  }
}

TEST(CachedStreamLines, SplitsOnAnyRunOfLineBreaks) {
  TTestDir dir;
  const QString file = dir.Write(QStringLiteral("l.txt"), "first\r\nsecond\n\n\nthird\rfourth");
  TReadCachedStream r(file);
  r.MaxLineLength = 3;  // lines cross many refills of the line buffer
  QList<QByteArray> lines;
  QList<qint64> offsets;
  // Eof has to be tested before each call, since ReadLine at the end throws, as checked below.
  while (!r.Eof) {
    lines << r.ReadLine();
    offsets << r.LineOffset;
  }
  EXPECT_EQ(lines, (QList<QByteArray>{"first", "second", "third", "fourth"}));
  // Offsets are where each line starts: "first" and CR LF take 7 bytes, "second" and three LFs
  // take 9 more, "third" and one CR another 6.
  EXPECT_EQ(offsets, (QList<qint64>{0, 7, 16, 22}));
  EXPECT_THROW(r.ReadLine(), EAssertionFailed);
  EXPECT_EQ(r.CountLines(), 4);
  // One LF from the CR LF and three after "second"; the lone CR does not count. Both counts cover
  // the whole file although the reader already stands at its end.
  EXPECT_EQ(r.CountAppearance('\n'), 4);
  r.GoToOffset(16);
  EXPECT_EQ(r.ReadLine(), QByteArray("third"));
}

TEST(CachedStreamLines, EachLineKeepsEmptyLinesAndSplitsOnCrOnly) {
  TTestDir dir;
  const QString file = dir.Write(QStringLiteral("e.txt"), "a\r\n\r\nb\rc\r\n");
  TReadCachedStream r(file);
  r.MaxLineLength = 2;
  QList<QByteArray> lines;
  while (!r.Eof) lines << r.ReadEachLine();
  // Unlike ReadLine, the second CR LF in a row yields an empty line here. The final CR LF only
  // ends "c" and adds no fifth line.
  EXPECT_EQ(lines, (QList<QByteArray>{"a", "", "b", "c"}));

  const QString empty = dir.Write(QStringLiteral("empty.txt"), "");
  TReadCachedStream e(empty);
  // Eof is already true before the first read, so the usual loop runs zero times.
  EXPECT_TRUE(e.Eof);
  EXPECT_EQ(e.CountLines(), 0);

  const QString joined = dir.Write(QStringLiteral("j.txt"), "SELECT a\nFROM b;\nnext;");
  TReadCachedStream j(joined);
  // Lines are gathered until one ends in the given character, which is kept. They are joined with
  // CR LF even though the file has a bare LF.
  EXPECT_EQ(j.ReadLines(';'), QByteArray("SELECT a\r\nFROM b;"));
  EXPECT_EQ(j.ReadLines(';'), QByteArray("next;"));
  EXPECT_TRUE(j.Eof);
}
