// What the tests watch in the disk services that the program never does.
// Defined in src/acquire/disk_services.cpp; declared only here.
#pragma once

#include <functional>

#include "acquire/disk_services.h"

namespace calvo {

// Installs a function that sees every sector asked for, before it is read
// (an empty one: none), and returns the one it replaces.
std::function<void(const SectorAddress&)> SetSectorReadObserver(std::function<void(const SectorAddress&)> observer);

}  // namespace calvo
