/*
 * Builds a column of text lines from the system's facts and paints it on a wallpaper bitmap.
 * DrawHardwareSpecs asks HardwareLines for what the bitmap's height can show, and HardwareLines
 * reads the facts and chooses between the standard and the corporate set. The line count and the
 * drawing use the same first row and step, so a change to either constant moves both together.
 */
#include "modes/mdHardwareInfo.h"

#include "common/ccAppData.h"
#include "common/ccIniFile.h"
#include "common/ccText.h"
#include "platform/SystemStore.h"
#include "render/rdText.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {
constexpr int kFirstLineY = 80, kLineStep = 20;

QString CpuLine(const TSystemFacts& f) {
  return QStringLiteral("CPU: ") + f.CpuIdentifier + QLatin1Char('/') + f.CpuVendor + QLatin1Char('/') + f.CpuMHz +
         QStringLiteral("MHz");
}
QString MemoryLine(const TSystemFacts& f) {
  // Counts in units of 2^30 bytes, so 17179869184 bytes come out as 16.
  return QStringLiteral("Physical mem: ") + RealToText(double(f.PhysicalMemory) / double(1 << 30), 2) + QStringLiteral(" GB");
}
// A negative free space gives an empty text, which leaves the line with its label alone.
QString FreeSpaceText(const TSystemFacts& f) { return f.FreeSpace < 0 ? QString() : FileSizeText(f.FreeSpace, 1); }
QString UpTimeText(const TSystemFacts& f) { return SpanText(f.UpTimeMs / 1000); }
}  // namespace

void THardwareSpecs::Load(const TIniFile& s, const QString& section) {
  ReadFontStruct(s, section, QStringLiteral("HardwSpecs.Font"), Font);
  Show = s.ReadBool(section, QStringLiteral("HardwSpecs.Show"), false);
  Distance = s.ReadInteger(section, QStringLiteral("HardwSpecs.Distance"), 350);
  DropShadow = s.ReadBool(section, QStringLiteral("HardwSpecs.DropShadow"), true);
}

void THardwareSpecs::Save(TIniFile& s, const QString& section) const {
  WriteFontStruct(s, section, QStringLiteral("HardwSpecs.Font"), Font);
  s.WriteBool(section, QStringLiteral("HardwSpecs.Show"), Show);
  s.WriteInteger(section, QStringLiteral("HardwSpecs.Distance"), Distance);
  s.WriteBool(section, QStringLiteral("HardwSpecs.DropShadow"), DropShadow);
}

QStringList StandardLines(const TSystemFacts& f) {
  // The empty entry still takes a line step and shows as a gap between the machine's facts and the
  // names.
  return {QStringLiteral("Local IP: ") + f.LocalIP,
          f.FreeSpaceLabel + FreeSpaceText(f),
          f.UpTimeLabel + UpTimeText(f),
          f.VersionLabel + f.OsVersion,
          CpuLine(f),
          MemoryLine(f),
          QString(),
          QStringLiteral("Logon name: ") + f.UserName,
          QStringLiteral("Computer name: ") + f.ComputerName};
}

QStringList CorporateLines(const TSystemFacts& f, const TCorporateSources& sources, int maxLines) {
  QStringList lines;
  if (!sources.Domain.isEmpty()) lines << QStringLiteral("Domain Name: ") + sources.Domain;
  // Appending the Supports list adds one line for each entry; with none set, the "Reg keys:" title
  // stands alone.
  lines << QStringLiteral("Host Name: ") + f.ComputerName << QStringLiteral("Logon Name: ") + f.UserName
        << QStringLiteral("Local IP: ") + f.LocalIP << f.UpTimeLabel + UpTimeText(f) << QStringLiteral("OS version: ") + f.OsVersion
        << CpuLine(f) << MemoryLine(f) << QString() << QStringLiteral("Reg keys:") << sources.Supports << QString();
  // The memo gets only the room left: without a domain or Support values ten lines already stand,
  // so a maxLines of 30 leaves 20 for it.
  if (!sources.MemoFile.isEmpty()) lines << ReadFirstLines(sources.MemoFile, maxLines - int(lines.size()));
  // Cuts the fixed lines as well when the bitmap is low. The lower bound of 0 matters because
  // mid() takes a negative length as everything up to the end.
  return lines.mid(0, qMax(0, maxLines));
}

TCorporateSources ReadCorporateSources() {
  TCorporateSources s;
  s.Domain = ReadDomainName();
  // An unset number is skipped without ending the search, so gaps in the numbering are allowed.
  for (int i = 1; i <= 16; ++i) {
    const QString v = ReadSystemValue(QStringLiteral("Logon Scripts"), QStringLiteral("Support%1").arg(i));
    if (!v.isEmpty()) s.Supports << v;
  }
  const QString memo = QDir::homePath() + QStringLiteral("/login/KorvexBgMemo.txt");
  if (QFileInfo(memo).isFile()) s.MemoFile = memo;
  return s;
}

bool CorporateColumn() { return QFileInfo(SystemFolder() + QStringLiteral("Corporate")).exists(); }

int HardwareLineCount(int height) {
  // Rounds up so that a line only partly visible still counts: a height of 600 gives (520 + 19) /
  // 20 = 26 lines, the last one starting at 580.
  return height <= kFirstLineY ? 0 : (height - kFirstLineY + kLineStep - 1) / kLineStep;
}

QStringList HardwareLines(int height) {
  // Lines below the bitmap's bottom never show, so they are not read.
  const int fit = HardwareLineCount(height);
  const TSystemFacts facts = ReadSystemFacts();
  if (CorporateColumn()) return CorporateLines(facts, ReadCorporateSources(), fit);
  return StandardLines(facts).mid(0, fit);
}

void THardwareSpecs::DrawHardwareSpecs(QImage& bmp) const {
  const QStringList lines = HardwareLines(bmp.height());
  QFont font(Font.Name);
  // Qt refuses a pixel size of zero or less, hence the minimum of 1.
  font.setPixelSize(qMax(1, PointsToPixels(Font.Size)));
  ApplyFontStyleBits(font, Font.Style);
  // Distance runs from the right edge to the column's left side: 350 on a bitmap 1920 wide starts
  // the text at 1570.
  const int x = bmp.width() - qBound(-32768, Distance, 32768);  // a hand-edited file's value, clipped
  QPainter p(&bmp);
  p.setFont(font);
  const int ascent = p.fontMetrics().ascent();
  for (int i = 0; i < lines.size(); ++i) {
    const int y = kFirstLineY + kLineStep * i;
    if (DropShadow) {
      ShadowTextOut(p, lines[i], x, y, 2, OverlayGray, Qt::white);
    } else {
      p.setPen(TColorToQColor(Font.Color));  // no box behind: nothing of the wallpaper is hidden
      // drawText places the baseline, so the ascent is added to make y the top of the line.
      p.drawText(x, y + ascent, lines[i]);
    }
  }
}
