#pragma once
// Pieces of freedesktop desktop entries (.desktop files).

#include <QString>

// The program's path as one quoted Exec argument, escaped in both of the format's levels.
QString QuoteExec(const QString& path);
