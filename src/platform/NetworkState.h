#pragma once
// Whether the computer has a network connection at all, before asking any server.

// True when some interface other than loopback is up and running.
bool AnyNetworkUp();
