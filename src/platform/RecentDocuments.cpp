/*
 * Records a document in the desktop's recent list. On Windows that is one shell call; elsewhere
 * the XBEL file is loaded into a DOM, the bookmark for the document is found or built, this
 * program's usage entry in it is updated, and the whole tree is written back. Entries and metadata
 * of other programs stay in the tree, because only missing elements are added and only a few
 * attributes are overwritten.
 */
#include "platform/RecentDocuments.h"

#include "common/ccAtomicFile.h"
#include "common/ccText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#ifdef _WIN32
#include <shlobj.h>
#else
#include <QDomDocument>
#endif

#ifndef _WIN32
namespace {
const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
// A list larger than this is not ours to parse (GLib trims its own to far less).
constexpr qint64 kMaxListBytes = 16 << 20;

// The zzz gives milliseconds and the literal 000 pads them to six digits: 42 ms comes out as
// ".042000Z".
QString Stamp() { return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z")); }

// Matches by namespace and local name, so an element is found whatever prefix another program
// chose for it. The null element returned for no match is what callers test before creating one.
QDomElement ChildNs(const QDomElement& parent, const QString& ns, const QString& name) {
  for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
    if (e.namespaceURI() == ns && e.localName() == name) return e;
  return {};
}
}  // namespace
#endif

QString RecentDocumentsFile() {
#ifdef _WIN32
  return {};
#else
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/recently-used.xbel");
#endif
}

bool AddRecentDocument(const QString& file, const QString& mimeType, QString* why) {
  const QString path = QFileInfo(file).absoluteFilePath();
#ifdef _WIN32
  Q_UNUSED(mimeType);
  Q_UNUSED(why);
  // The temporary string from toNativeSeparators lives until the end of this statement, long
  // enough for the call. The shell function returns nothing, so there is no failure to report.
  SHAddToRecentDocs(SHARD_PATHW, reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
  return true;
#else
  const QString listFile = RecentDocumentsFile();
  QDomDocument doc;
  QFile in(listFile);
  // A missing file has size 0 and fails to open, which leaves the document empty and leads to the
  // new root below. Parsing has namespace processing switched on; without it ChildNs would find no
  // namespace or local name to compare.
  if (in.size() <= kMaxListBytes && in.open(QIODevice::ReadOnly)) {
    // A broken list is replaced by a good one rather than left broken.
    if (!doc.setContent(&in, true)) doc.clear();
  }
  in.close();
  QDomElement root = doc.documentElement();
  if (root.isNull() || root.tagName() != QLatin1String("xbel")) {
    doc = QDomDocument();
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    root = doc.createElement(QStringLiteral("xbel"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    root.setAttribute(QStringLiteral("xmlns:bookmark"), kBookmarkNs);
    root.setAttribute(QStringLiteral("xmlns:mime"), kMimeNs);
    doc.appendChild(root);
  }
  // The URI is the bookmark's key and is compared as plain text below, so it has to be spelled the
  // same way on each call or the document would be listed twice.
  const QString uri = GLibFileUri(path);
  const QString now = Stamp();
  const QString app = QCoreApplication::applicationName();
  QDomElement bookmark;
  for (QDomElement b = root.firstChildElement(QStringLiteral("bookmark")); !b.isNull(); b = b.nextSiblingElement(QStringLiteral("bookmark")))
    if (b.attribute(QStringLiteral("href")) == uri) bookmark = b;
  if (bookmark.isNull()) {
    bookmark = doc.createElement(QStringLiteral("bookmark"));
    bookmark.setAttribute(QStringLiteral("href"), uri);
    bookmark.setAttribute(QStringLiteral("added"), now);
    root.appendChild(bookmark);
  }
  bookmark.setAttribute(QStringLiteral("modified"), now);
  bookmark.setAttribute(QStringLiteral("visited"), now);
  QDomElement info = bookmark.firstChildElement(QStringLiteral("info"));
  // appendChild returns the node now in the tree, so later changes through this handle end up in
  // the saved file.
  if (info.isNull()) info = bookmark.appendChild(doc.createElement(QStringLiteral("info"))).toElement();
  QDomElement meta = info.firstChildElement(QStringLiteral("metadata"));
  if (meta.isNull()) {
    meta = info.appendChild(doc.createElement(QStringLiteral("metadata"))).toElement();
    meta.setAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
  }
  // A type already recorded is kept; mimeType is used only when the bookmark has none.
  if (ChildNs(meta, kMimeNs, QStringLiteral("mime-type")).isNull()) {
    QDomElement mime = doc.createElementNS(kMimeNs, QStringLiteral("mime:mime-type"));
    mime.setAttribute(QStringLiteral("type"), mimeType);
    meta.appendChild(mime);
  }
  QDomElement apps = ChildNs(meta, kBookmarkNs, QStringLiteral("applications"));
  if (apps.isNull()) apps = meta.appendChild(doc.createElementNS(kBookmarkNs, QStringLiteral("bookmark:applications"))).toElement();
  QDomElement ours;
  // Each program has its own application element under the bookmark, told apart by name. Only ours
  // is touched, so the counts of the others survive.
  for (QDomElement a = apps.firstChildElement(); !a.isNull(); a = a.nextSiblingElement())
    if (a.localName() == QLatin1String("application") && a.attribute(QStringLiteral("name")) == app) ours = a;
  if (ours.isNull()) {
    ours = apps.appendChild(doc.createElementNS(kBookmarkNs, QStringLiteral("bookmark:application"))).toElement();
    ours.setAttribute(QStringLiteral("name"), app);
    ours.setAttribute(QStringLiteral("exec"), QStringLiteral("'%1 %u'").arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    ours.setAttribute(QStringLiteral("count"), QStringLiteral("0"));
  }
  ours.setAttribute(QStringLiteral("modified"), now);
  // A new entry starts at 0 and becomes 1 here. A missing or unreadable count also converts to 0
  // and so restarts at 1.
  ours.setAttribute(QStringLiteral("count"), QString::number(ours.attribute(QStringLiteral("count")).toInt() + 1));
  QDir().mkpath(QFileInfo(listFile).absolutePath());
  QString failure;
  if (WriteFileAtomically(listFile, doc.toByteArray(2), &failure)) return true;
  if (why) *why = QStringLiteral("Cannot write the recent documents: ") + failure;
  return false;
#endif
}
