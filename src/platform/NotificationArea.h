#pragma once
// Whether the desktop has a notification area right now, asked of the desktop itself rather
// than of a cache that hears of a panel's start or end only some time later.

#include <optional>

// nullopt when this desktop cannot be asked (then the toolkit's own answer is all there is).
std::optional<bool> NotificationAreaPresent();
