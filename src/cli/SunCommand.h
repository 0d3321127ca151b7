#pragma once
#include "modes/mdSun.h"

#include <QStringList>
#include <optional>

// "LAT,LON" in degrees; none when malformed or out of range.
std::optional<TGeoLocation> ParseLocation(const QString& text);

// korvexctl sun --location LAT,LON [--date YYYY-MM-DD]: the day's sunrise and sunset, local.
int RunSunCommand(const QStringList& args);
