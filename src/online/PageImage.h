#pragma once
// The picture a web page names as its preview (og:image), found and downloaded.

#include <QByteArray>
#include <QString>
#include <QUrl>

// The picture's address: the first meta tag whose property (or name) is "og:image", its
// content decoded of HTML entities, cut at the first "?", resolved against the page. Only
// http and https; an empty URL when the page names none.
QUrl FindOgImage(const QByteArray& page, const QUrl& pageUrl);

// Downloads the page, then its picture into file. Empty when done, else why not.
QString DownloadPageImage(const QUrl& pageUrl, const QString& file);
