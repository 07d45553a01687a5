/*
 * Walks the header's list of leftover keys and removes each from the given defaults.
 */
#include "App/RetiredMenuBarHider.h"

#include "Support/Defaults.h"

namespace kuvo::RetiredMenuBarHider {

void cleanUp(Defaults& defaults) {
    for (const char* key : leftoverKeys)
        defaults.remove(QString::fromUtf8(key));
}

} // namespace kuvo::RetiredMenuBarHider
