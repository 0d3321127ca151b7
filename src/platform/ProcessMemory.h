#pragma once
// How much of the computer's memory this process holds.

#include <optional>

// Resident memory over physical memory, in percent; nullopt when the system does not say.
std::optional<double> ProcessMemoryShare();
