#pragma once
// Lists of image addresses: cleaning them, finding them in HTML and in free text, checking
// that they download, the shipped lists of online wallpapers, and what a dropped link means.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <functional>

// Control characters, the space, " < > [ \ ] ^ ` { | }.
bool HasInvalidUrlChar(const QString& line);

struct TSanitizedLinks {
  QStringList Links;  // sorted without regard to case, each once
  QStringList Log;    // newest first
};
// Trimmed, empty and "#*#" lines dropped, sorted and made unique without regard to case; lines
// with invalid characters removed, lines that are no web address given "http://".
TSanitizedLinks SanitizeLinks(const QStringList& lines);
// The same on UTF-8 text, lines ending in LF (or CR LF): the clean list as text, one address a line.
struct TSanitizedText {
  QByteArray Links;
  qsizetype Count = 0;
  QStringList Log;
};
TSanitizedText SanitizeLinkText(QByteArrayView utf8);

// Image links (<a href> to a picture or video) and image sources (<img src>, cut at "?"):
// links, an empty line, sources. Names are matched without regard to case, values copied as
// written and their entities decoded.
struct TExtractedLinks {
  QStringList Links, Images;
  int Count() const { return int(Links.size() + Images.size()); }
  QStringList Lines() const { return Links + QStringList{QString()} + Images; }
};
TExtractedLinks ExtractLinksFromHtml(const QString& html);
// Every address in the text starting with "http://", "https://" or "www." (any case), up to the
// first character that cannot end one; copied as written.
QStringList ExtractLinksFromText(const QString& text);

// A shipped list of online wallpapers: the description (the first non-empty line after its
// "#*#"), the addresses (every other line without "#*#", trimmed).
struct TOnlineList {
  QString Description;
  QStringList Addresses;
};
TOnlineList ParseOnlineList(const QString& text);
TOnlineList ReadOnlineList(const QString& file);

// One line of the link checker: "[OK] ", "[Broken] " or "[Invalid_URL] " in front; empty and
// "#*#" lines come back as they are. download fetches the address, true when it came.
enum TLinkMark { lmSkipped, lmOk, lmBroken, lmInvalid };
TLinkMark CheckLinkLine(const QString& line, const std::function<bool(const QString&)>& download, QString* marked);

// The site of an address: the host without "www." and port; of a host with more than one dot
// the part up to the first dot goes too ("i.imgur.com" → "imgur.com").
QString SiteName(const QUrl& url);
// The site whose pages are a gallery of pictures: its links open the window to pick them.
QString GallerySite();

// What the link windows need from the program around them.
struct TOnlineImagesHost {
  // Appends the addresses to the current playlist (as webcams when dynamic).
  std::function<void(const QStringList& urls, bool dynamic)> AppendLinks;
  // Downloads one address as the playlist would, into its download name; runs on a worker.
  std::function<bool(const QString& url)> Download;
};

enum TDroppedLinkAction { dlAppendAddress, dlPickFromGallery, dlPageImage, dlRefused };
TDroppedLinkAction DroppedLinkAction(const QUrl& url);
