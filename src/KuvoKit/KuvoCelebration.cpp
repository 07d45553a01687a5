/*
 * Stores the flag before signalling, so listeners read the new state; repeats stay silent.
 */
#include "KuvoKit/KuvoCelebration.h"

namespace kuvo {

void KuvoCelebration::set(bool celebrating, bool animated) {
    if (celebrating == celebrating_) return;
    celebrating_ = celebrating;
    Q_EMIT changed(celebrating, animated);
}

} // namespace kuvo
