#include "platform/platform.h"

namespace calvo {

Platform* ThePlatform = nullptr;

}  // namespace calvo
