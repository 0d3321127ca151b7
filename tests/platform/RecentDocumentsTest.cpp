// The recent documents list as GLib's readers expect it, read back by an independent parser.
#include "platform/RecentDocuments.h"
#include "common/ccText.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <QProcess>
#include <gtest/gtest.h>

namespace {
// What Python's namespace-aware parser finds: href, mime type and our count per bookmark.
QString ReadWithPython(const QString& file) {
  // Elements are looked up by namespace, not by prefix, so a list with other prefixes reads the
  // same. Each bookmark gives one line such as "href type LibreOffice=3 True", where the last word
  // tells whether a non-empty added attribute is there.
  const QString script = QStringLiteral(
      "import sys, xml.etree.ElementTree as ET\n"
      "B='{http://www.freedesktop.org/standards/desktop-bookmarks}'\n"
      "M='{http://www.freedesktop.org/standards/shared-mime-info}'\n"
      "for b in ET.parse(sys.argv[1]).getroot().findall('bookmark'):\n"
      "  meta=b.find('info/metadata')\n"
      "  apps=meta.find(B+'applications')\n"
      "  counts=','.join(a.get('name')+'='+a.get('count') for a in apps.findall(B+'application'))\n"
      "  print(b.get('href'), meta.find(M+'mime-type').get('type'), counts, bool(b.get('added')))\n");
  QProcess py;
  // The path goes over as its own argument, without a shell, so blanks and brackets in it need no
  // quoting.
  py.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, file});
  py.waitForFinished(20000);
  // Standard error is joined on: when Python cannot parse the list, its traceback breaks the
  // comparison and appears in the failure message.
  return QString::fromUtf8(py.readAllStandardOutput()) + QString::fromUtf8(py.readAllStandardError());
}
}  // namespace

TEST(RecentDocuments, AddedOnceCountedAndOthersKept) {
  TTestDir dir;
  const QString list = RecentDocumentsFile();
  ASSERT_FALSE(list.isEmpty());
  // The list is written directly below, before AddRecentDocument has run, so its folder has to
  // exist first.
  QDir().mkpath(QFileInfo(list).absolutePath());
  // Another program's entry, as GLib writes it.
  ASSERT_TRUE(WriteWholeFile(list, R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///home/ann/letter.odt" added="2026-01-01T10:00:00.000000Z" modified="2026-01-01T10:00:00.000000Z" visited="2026-01-01T10:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/vnd.oasis.opendocument.text"/>
        <bookmark:applications>
          <bookmark:application name="LibreOffice" exec="&apos;soffice %u&apos;" modified="2026-01-01T10:00:00Z" count="3"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)"));
  const QString playlist = dir.Write(QStringLiteral("my [best] list.Korvex"), "x");
  QString why;
  ASSERT_TRUE(AddRecentDocument(playlist, QStringLiteral("application/x-korvex-playlist"), &why)) << why.toStdString();
  // The same file again must raise the count of its bookmark to 2; a second bookmark would print a
  // third line.
  ASSERT_TRUE(AddRecentDocument(playlist, QStringLiteral("application/x-korvex-playlist"), &why));
  const QString app = QCoreApplication::applicationName();
  // The bookmarks print in file order, so the foreign one, its count still 3, has to stay in front
  // of the new one.
  const QString expected = QStringLiteral("file:///home/ann/letter.odt application/vnd.oasis.opendocument.text LibreOffice=3 True\n") +
                           GLibFileUri(playlist) + QStringLiteral(" application/x-korvex-playlist ") + app + QStringLiteral("=2 True\n");
  EXPECT_EQ(ReadWithPython(list), expected);

  // A broken list is replaced, not left broken.
  ASSERT_TRUE(WriteWholeFile(list, "<xbel><bookmark"));
  ASSERT_TRUE(AddRecentDocument(playlist, QStringLiteral("application/x-korvex-playlist")));
  // Nothing of the damaged list carries over, so the count starts again at 1 and the foreign entry
  // is gone.
  EXPECT_EQ(ReadWithPython(list), GLibFileUri(playlist) + QStringLiteral(" application/x-korvex-playlist ") + app + QStringLiteral("=1 True\n"));
}
