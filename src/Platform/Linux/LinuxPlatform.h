#pragma once

#include "Platform/Platform.h"

namespace kuvo {

// What the toolkit must know before the application object exists.
void prepareLinuxApplication();

// The real backends of this desktop, built once the application object exists.
std::unique_ptr<Platform> makeLinuxPlatform();

} // namespace kuvo
