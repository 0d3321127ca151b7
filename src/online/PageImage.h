#pragma once
// The picture a web page names as its preview (og:image and its kin), found and downloaded.

#include <QByteArray>
#include <QString>
#include <QUrl>

// The picture's address, searched in the page's head (the scan stops at "</head>" or
// "<body"): an og:image, og:image:secure_url or og:image:url meta tag (property or name, any
// attribute order, case and quoting) first, then twitter:image, then <link rel="image_src">.
// Entities decoded, cut at the first "?", resolved against the page; only http and https.
// An empty URL when the page names none.
QUrl FindOgImage(QByteArrayView page, const QUrl& pageUrl);

// Downloads the page (at most 4 MiB), then its picture into file, keeping it only when it
// decodes as an image. Empty when done, else why not.
QString DownloadPageImage(const QUrl& pageUrl, const QString& file);

// A free name in folder for a picture from the site: site + "-" + stem + ".jpg", made safe
// (one plain name, inside the folder) and numbered when the name is taken.
QString DraggedImageName(const QString& folder, const QString& site, const QString& stem);
// Six hexadecimal digits of a new UUID, for pictures that come without a name.
QString RandomStem();
// Downloads the picture the page names into folder as site + "-" + RandomStem() + ".jpg";
// its file name, or empty with *why.
QString FetchPageImage(const QUrl& page, const QString& folder, QString* why);
