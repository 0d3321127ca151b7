#pragma once
// A time of day written at the end of a file name: "Good morning 07-00.jpg" is 07:00.

#include <QString>
#include <QTime>
#include <optional>

// The name (folder and last extension left out) must end in a blank or two followed by a one-
// or two-digit hour, "-" and a minute, all within its last six characters. None when it does
// not, or when the name is five characters or shorter. 00:00 is a time like any other.
std::optional<QTime> ExtractTimeFromName(const QString& fileName);
