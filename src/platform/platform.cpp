#include "platform/platform.h"

Platform* ThePlatform = nullptr;
