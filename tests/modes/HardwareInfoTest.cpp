// The hardware column: its lines from known facts, the parsers of the system's texts, the
// facts of this machine, and where the column is drawn.
#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "modes/mdHardwareInfo.h"
#include "platform/SystemStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Fixed input for the column tests, so the expected lines can be written out in full. Each call
// builds a fresh copy, which a test may alter freely.
TSystemFacts KnownFacts() {
  TSystemFacts f;
  f.LocalIP = QStringLiteral("192.168.1.20");
  f.FreeSpaceLabel = QStringLiteral("/ free space: ");
  // 1536 MB divided by 1024 is 1.5 GB, the figure the free space line must show.
  f.FreeSpace = qint64(1536) * 1024 * 1024;
  f.UpTimeLabel = QStringLiteral("Up time: ");
  // 3 h 5 min 7 s is 11107 seconds, so 11107000 ms, which must read back as "3h:5m :7s".
  f.UpTimeMs = ((3 * 60 + 5) * 60 + 7) * 1000LL;
  f.VersionLabel = QStringLiteral("OS version: ");
  f.OsVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64");
  f.CpuIdentifier = QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz");
  f.CpuVendor = QStringLiteral("GenuineIntel");
  f.CpuMHz = QStringLiteral("3400");
  // 8 GB does not fit a 32-bit int, so the first factor is widened before the multiplication. 8192
  // MB less 256 MB is 7936 MB, or 7.75 GB.
  f.PhysicalMemory = qint64(8) * 1024 * 1024 * 1024 - 256 * 1024 * 1024;
  f.UserName = QStringLiteral("ada");
  f.ComputerName = QStringLiteral("desk");
  return f;
}

// Runs a system tool and returns its output without the trailing newline, to hold against what the
// program found by itself. It blocks for up to five seconds; a tool that cannot start gives an
// empty string, not an error.
QString Command(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(5000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
}  // namespace

TEST(HardwareInfo, TheStandardAndTheCorporateColumn) {
  TSystemFacts f = KnownFacts();
  EXPECT_EQ(StandardLines(f), QStringList({"Local IP: 192.168.1.20", "/ free space: 1.5 GB", "Up time: 3h:5m :7s",
                                           "OS version: Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64",
                                           "CPU: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz/GenuineIntel/3400MHz",
                                           "Physical mem: 7.75 GB", "", "Logon name: ada", "Computer name: desk"}));
  // Up times: whole days drop the seconds; 60 days do not wrap as a 32-bit count would.
  const struct {
    // 60 days are 5184000000 ms, above the 4294967296 values a 32-bit count can hold. The further
    // 61000 ms are 1 min 1 s, shown as "1m": the zero hour is left out and the days drop the
    // second.
    qint64 Ms;
    const char* Text;
  } upTimes[] = {{((2 * 24 + 4) * 60 + 10) * 60000LL, "Up time: 2 days 4h:10m"},
                 {60LL * 24 * 3600 * 1000 + 61000, "Up time: 60 days 1m"},
                 {59000, "Up time: 0m :59s"}};
  for (const auto& u : upTimes) {
    f.UpTimeMs = u.Ms;
    // The up time is the third standard line; a line put in before it moves this index.
    EXPECT_EQ(StandardLines(f)[2], QString::fromLatin1(u.Text));
  }

  TTestDir dir;
  QStringList memo;
  for (int i = 1; i <= 10000; ++i) memo << QStringLiteral("memo line %1").arg(i);
  const QString memoFile = dir.Write(QStringLiteral("KorvexBgMemo.txt"), memo.join(QLatin1Char('\n')).toUtf8());
  TCorporateSources sources{QStringLiteral("corp.example"), {QStringLiteral("Call 555-0100"), QStringLiteral("Printer: 2nd floor")}, memoFile};
  // The facts are built anew because the loop above left 59 seconds in f.UpTimeMs.
  const QStringList corporate = CorporateLines(KnownFacts(), sources, 50);
  EXPECT_EQ(corporate.mid(0, 15), QStringList({"Domain Name: corp.example", "Host Name: desk", "Logon Name: ada",
                                               "Local IP: 192.168.1.20", "Up time: 3h:5m :7s",
                                               "OS version: Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64",
                                               "CPU: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz/GenuineIntel/3400MHz",
                                               "Physical mem: 7.75 GB", "", "Reg keys:", "Call 555-0100",
                                               "Printer: 2nd floor", "", "memo line 1", "memo line 2"}));
  // The memo is read only as far as the column shows.
  EXPECT_EQ(corporate.size(), 50);
  // Thirteen lines stand before the memo: eight facts, a blank, the heading, two support lines and
  // a second blank. Of 50 lines that leaves 37.
  EXPECT_EQ(corporate.last(), QStringLiteral("memo line 37"));
  sources.Domain.clear();
  sources.MemoFile.clear();
  // Without a domain its whole line goes, rather than leaving a bare label on top.
  EXPECT_EQ(CorporateLines(KnownFacts(), sources, 50).first(), QStringLiteral("Host Name: desk"));
  EXPECT_EQ(HardwareLineCount(1080), 50);  // lines at 80, 100 … 1060
  // A line counts as soon as its top row is on the screen: at height 80 the first would begin just
  // outside, at 81 one row of it fits.
  EXPECT_EQ(HardwareLineCount(80), 0);
  EXPECT_EQ(HardwareLineCount(81), 1);
}

TEST(HardwareInfo, ParsersOfTheSystemsTexts) {
  // The two processors differ in model name, and the first must win. Keys are padded with one or
  // two tabs before the colon, and none of that may end up in the value.
  const QByteArray x86 =
      "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel name\t: Intel(R) Core(TM) i7-10510U CPU @ 1.80GHz\n"
      "cpu MHz\t\t: 2304.000\n\nprocessor\t: 1\nvendor_id\t: GenuineIntel\nmodel name\t: other\n";
  EXPECT_EQ(CpuinfoValue(x86, "model name"), QStringLiteral("Intel(R) Core(TM) i7-10510U CPU @ 1.80GHz"));
  EXPECT_EQ(CpuinfoValue(x86, "vendor_id"), QStringLiteral("GenuineIntel"));
  EXPECT_EQ(CpuinfoValue(x86, "cpu MHz"), QStringLiteral("2304.000"));
  // This text has neither a model name nor a vendor_id, which must give an empty string, and one
  // key has no tab before its colon.
  const QByteArray arm64 =
      "processor\t: 0\nBogoMIPS\t: 108.00\nFeatures\t: fp asimd evtstrm crc32 cpuid\nCPU implementer\t: 0x41\n"
      "CPU architecture: 8\nCPU variant\t: 0x0\nCPU part\t: 0xd08\nCPU revision\t: 3\n";
  EXPECT_EQ(CpuinfoValue(arm64, "model name"), QString());
  EXPECT_EQ(CpuinfoValue(arm64, "vendor_id"), QString());
  EXPECT_EQ(CpuinfoValue(arm64, "CPU architecture"), QStringLiteral("8"));

  // NAME= stands first and is also the tail of PRETTY_NAME=, so the key has to match as a whole.
  // Double and single quotes are both taken off the value.
  EXPECT_EQ(OsReleasePrettyName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n"),
            QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
  EXPECT_EQ(OsReleasePrettyName("PRETTY_NAME='Fedora Linux 39'\n"), QStringLiteral("Fedora Linux 39"));
  EXPECT_EQ(OsReleasePrettyName("ID=alpine\n"), QString());

  const QByteArray header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  const QByteArray lan = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
  const QByteArray viaWifi = "wlp2s0\t00000000\t0102A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
  // A destination of 00000000 marks a default route, and the lowest flag bit says that it is up.
  // The Wi-Fi route's 0003 has that bit, 0002 does not, so this route must be passed over despite
  // its lower metric.
  const QByteArray downDefault = "eth1\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
  EXPECT_EQ(DefaultRouteInterface(header + lan + viaWifi), QStringLiteral("wlp2s0"));
  EXPECT_EQ(DefaultRouteInterface(header + lan), QString());
  EXPECT_EQ(DefaultRouteInterface(header + downDefault + lan), QString());
  EXPECT_EQ(DefaultRouteInterface(QByteArray()), QString());

  EXPECT_EQ(MemTotalBytes("MemTotal:       16314172 kB\nMemFree:         1000 kB\n"), qint64(16314172) * 1024);
  EXPECT_EQ(MemTotalBytes("MemFree: 3 kB\n"), 0);
}

TEST(HardwareInfo, TheFactsOfThisComputer) {
  const TSystemFacts f = ReadSystemFacts();
  EXPECT_EQ(f.UserName, Command(QStringLiteral("id"), {QStringLiteral("-un")}));
  EXPECT_EQ(f.ComputerName, Command(QStringLiteral("uname"), {QStringLiteral("-n")}));
  // Both sides use MemTotalBytes, so this checks where the figure comes from; the parsing has its
  // own test above.
  EXPECT_EQ(f.PhysicalMemory, MemTotalBytes(ReadWholeFile(QStringLiteral("/proc/meminfo"))));
  EXPECT_TRUE(f.OsVersion.endsWith(QStringLiteral(", Linux ") + Command(QStringLiteral("uname"), {QStringLiteral("-r")})))
      << f.OsVersion.toStdString();
  // Free space and up time move between two readings, so only their sign can be tested.
  EXPECT_GT(f.FreeSpace, 0);
  EXPECT_GT(f.UpTimeMs, 0);
  // The vendor must be filled in even on a machine whose cpuinfo has no vendor_id, like the ARM
  // text above.
  EXPECT_FALSE(f.CpuVendor.isEmpty());
  EXPECT_FALSE(f.LocalIP.isEmpty());
  // Debian's hosts file commonly gives this loopback address to the computer's own name, so
  // looking that name up is not enough to find the LAN address.
  EXPECT_NE(f.LocalIP, QStringLiteral("127.0.1.1"));
}

TEST(HardwareInfo, TheColumnNearTheRightEdge) {
  const QRgb wall = qRgb(20, 20, 70);
  QImage bmp(1920, 1080, QImage::Format_RGB32);
  bmp.fill(wall);
  THardwareSpecs column;
  column.Show = true;
  column.DrawHardwareSpecs(bmp);
  QRect ink;
  QList<int> rows;  // the first inked row of each line's band
  for (int y = 0; y < bmp.height(); ++y) {
    bool any = false;
    for (int x = 0; x < bmp.width(); ++x)
      if (bmp.pixel(x, y) != wall) {
        ink |= QRect(x, y, 1, 1);
        any = true;
      }
    // A row is noted only in the upper half of a 20-pixel band and at least 20 rows after the last
    // one, so the lower strokes of a line do not count as a new line.
    if (any && (rows.isEmpty() || y - rows.last() >= 20) && (y - 80) % 20 < 10) rows << y;
  }
  EXPECT_NEAR(ink.left(), 1920 - 350, 2);
  EXPECT_GE(ink.top(), 80);
  EXPECT_LT(ink.top(), 84);
  // Nine lines less the empty one leave eight with ink. The assertion also stops the test before
  // rows[0] is read from an empty list.
  ASSERT_GE(rows.size(), 8);
  EXPECT_NEAR(rows[0], 80, 3);
  // The ninth line (the computer's name, after the empty seventh) begins at 240.
  EXPECT_NEAR(rows.last(), 240, 3);

  // Without the shadow the lines take the font's own colour.
  bmp.fill(wall);
  column.DropShadow = false;
  // The low byte holds red, so 0x0000FF must appear as qRgb(255, 0, 0).
  column.Font.Color = 0x0000FF;  // red
  column.DrawHardwareSpecs(bmp);
  int red = 0, gray = 0;
  // Nine lines of 20 rows from 80 on end at 260; 1560 is ten pixels left of the column's edge at
  // 1920 - 350 = 1570.
  for (int y = 80; y < 260; ++y)
    for (int x = 1560; x < 1920; ++x) {
      red += bmp.pixel(x, y) == qRgb(255, 0, 0);
      gray += bmp.pixel(x, y) == qRgb(128, 128, 128);
    }
  EXPECT_GT(red, 50);
  EXPECT_EQ(gray, 0);
  // A distance no dialog gives, from a hand-edited file: drawn off the bitmap, no overflow.
  column.Distance = std::numeric_limits<int>::min();
  bmp.fill(wall);
  column.DrawHardwareSpecs(bmp);
  // This point lies in the first line's usual place, so ink here would mean the distance was
  // ignored.
  EXPECT_EQ(bmp.pixel(1600, 85), wall);
}

TEST(HardwareInfo, SettingsWithTheFont) {
  TTestDir dir;
  TIniFile ini(dir.Path(QStringLiteral("settings.ini")));
  THardwareSpecs s;
  s.Show = true;
  s.Distance = 500;
  s.DropShadow = false;
  s.Font = FontStruct{QStringLiteral("DejaVu Sans"), 11, fsItalic, 0x00FF00};
  s.Save(ini, QStringLiteral("MON1"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("MON1"), QStringLiteral("HardwSpecs.FontName"), QString()), QStringLiteral("DejaVu Sans"));
  // The saved 500 and the missing shadow differ from the defaults 350 and true, so the checks pass
  // only if the values really came from the file.
  THardwareSpecs back;
  back.Load(ini, QStringLiteral("MON1"));
  EXPECT_TRUE(back.Show);
  EXPECT_EQ(back.Distance, 500);
  EXPECT_FALSE(back.DropShadow);
  EXPECT_EQ(back.Font, s.Font);
  // A section without the keys keeps the font and reads the defaults.
  THardwareSpecs fresh;
  fresh.Load(ini, QStringLiteral("MON2"));
  EXPECT_EQ(fresh.Font, THardwareSpecs().Font);
  EXPECT_EQ(fresh.Distance, 350);
  EXPECT_TRUE(fresh.DropShadow);
}

TEST(HardwareInfo, TheCorporateLinesComeFromTheStoreAndTheUsersMemo) {
  SetAppName(QStringLiteral("Korvex Wallpaper Changer"));
  ASSERT_TRUE(WriteSystemValue(QStringLiteral("Logon Scripts"), QStringLiteral("Support1"), QStringLiteral("Help desk: 555-0100")));
  // Support2 is left out on purpose: a gap in the numbering must not end the list.
  ASSERT_TRUE(WriteSystemValue(QStringLiteral("Logon Scripts"), QStringLiteral("Support3"), QStringLiteral("VPN: vpn.corp.example")));
  const QString memo = QDir::homePath() + QStringLiteral("/login/KorvexBgMemo.txt");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(memo).path()));
  // One line ends in CR LF and the other in LF; neither may leave a stray character, nor the last
  // newline an extra empty line.
  ASSERT_TRUE(WriteWholeFile(memo, "Backups run at 22:00\r\nRoom 4.12\n"));
  const TCorporateSources s = ReadCorporateSources();
  EXPECT_EQ(s.Supports, QStringList({"Help desk: 555-0100", "VPN: vpn.corp.example"}));
  EXPECT_EQ(s.MemoFile, memo);
  const QStringList lines = CorporateLines(KnownFacts(), s, 50);
  // The lines before the heading may hold this computer's own domain, so the comparison starts at
  // "Reg keys:".
  EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("Reg keys:"))),
            QStringList({"Reg keys:", "Help desk: 555-0100", "VPN: vpn.corp.example", "", "Backups run at 22:00", "Room 4.12"}));
}
