/*
 * Holds one process-wide pointer without taking ownership, so the services behind it must outlive
 * every use.
 */
#include "KuvoKit/KuvoKitServices.h"

namespace kuvo {

namespace {
const KuvoKitServices* sharedServices = nullptr;
} // namespace

const KuvoKitServices* KuvoKitServices::shared() {
    return sharedServices;
}

void KuvoKitServices::setShared(const KuvoKitServices* services) {
    sharedServices = services;
}

} // namespace kuvo
