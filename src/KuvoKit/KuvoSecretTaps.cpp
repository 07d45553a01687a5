#include "KuvoKit/KuvoSecretTaps.h"

namespace kuvo {

bool KuvoSecretTaps::tap(TimePoint at) {
    // A pause of exactly the limit still belongs to the run.
    if (last_ && at - *last_ > maxGap) count_ = 0;
    last_ = at;
    if (++count_ >= required) {
        count_ = 0;
        return true;
    }
    return false;
}

} // namespace kuvo
