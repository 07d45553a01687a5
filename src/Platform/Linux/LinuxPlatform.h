#pragma once

#include "Platform/Platform.h"

namespace kuvo {

// The real backends of this desktop, built once the application object exists.
std::unique_ptr<Platform> makeLinuxPlatform();

} // namespace kuvo
