#pragma once
// The online-image windows' side of the playlist: what they add goes to the current playlist,
// what the checker downloads goes where the playlist keeps its downloads.

#include "online/Links.h"

class TPlaylistHolder;

// changed runs after addresses were appended.
TOnlineImagesHost OnlineImagesHostFor(TPlaylistHolder& playlist, std::function<void()> changed);
