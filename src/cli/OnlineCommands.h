#pragma once

#include <QStringList>

class TWallpaperListIO;

// korvexctl news URL: what the news file says and whether it is news to this user.
int RunNewsCommand(const QStringList& args);
// korvexctl links sanitize|extract-html|extract-text [FILE]
int RunLinksCommand(const QStringList& args);
// korvexctl mail …: one message through an SMTP server.
int RunMailCommand(const QStringList& args);
// korvexctl mail-password set|clear --host H --port P --user U
int RunMailPasswordCommand(const QStringList& args);
// korvexctl playlist drop PLAYLIST URL: a link as if dropped on the main window; the list is
// loaded and saved by the caller. Exit code; *changed when the list must be saved.
int RunDropLink(TWallpaperListIO& list, const QString& address, bool* changed);
