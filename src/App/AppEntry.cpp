#include "App/Application.h"
#include "Platform/Linux/LinuxPlatform.h"

// The application library's one exported symbol, called by the executable after loading it.
extern "C" __attribute__((visibility("default"))) int kuvo_app_main(int argc, char** argv) {
    kuvo::prepareLinuxApplication();
    return kuvo::runApplication(argc, argv, [] { return kuvo::makeLinuxPlatform(); });
}
