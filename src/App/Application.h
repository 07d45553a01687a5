#pragma once

#include <functional>
#include <memory>

namespace kuvo {

struct Platform;

// Application mode: builds the services and the delegate, runs the event loop and returns its status.
// `makePlatform` runs once the application object exists.
int runApplication(int argc, char** argv, const std::function<std::unique_ptr<Platform>()>& makePlatform);

} // namespace kuvo
