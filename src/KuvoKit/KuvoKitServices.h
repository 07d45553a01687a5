#pragma once

#include <functional>

namespace kuvo {

class Applications;
class Clock;
class Scheduler;

// What the kit's moving and family views need of the platform: time, delayed actions, a uniform random
// draw in [0, 1] and the installed applications. The composition root sets the shared one; tests hand
// their own fakes to each view.
struct KuvoKitServices {
    Clock& clock;
    Scheduler& scheduler;
    Applications& applications;
    std::function<double()> random;

    // None until the composition root sets it; views without services stand still and find no siblings.
    static const KuvoKitServices* shared();
    static void setShared(const KuvoKitServices* services);
};

} // namespace kuvo
