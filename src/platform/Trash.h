#pragma once
// The desktop's trash (recycle bin).

#include <QString>

// Moves the file or folder to the trash; false (with the reason in *error) when the
// desktop has no trash for that place or the move failed.
bool MoveToTrash(const QString& path, QString* error = nullptr);
