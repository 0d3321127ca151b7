#pragma once
// The desktop's file manager, showing one file selected in its folder.

#include <QString>

// False with the reason when neither the file manager nor the folder could be opened.
bool ShowInFileManager(const QString& file, QString* why = nullptr);
