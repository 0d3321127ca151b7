#pragma once
// The desktop's list of recently used documents (the file managers' and the file dialogs'
// "Recent"): freedesktop's recently-used.xbel, the shell's list under Windows.

#include <QString>

// Adds the file, or marks it used again. False with the reason when the list could not be written.
bool AddRecentDocument(const QString& file, const QString& mimeType, QString* why = nullptr);
// Where the list lives (the freedesktop file; empty under Windows).
QString RecentDocumentsFile();
