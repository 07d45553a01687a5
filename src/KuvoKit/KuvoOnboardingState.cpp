#include "KuvoKit/KuvoOnboardingState.h"

#include "Platform/Paths.h"
#include "Support/Defaults.h"

#include <QDir>

namespace kuvo {

KuvoOnboardingState::KuvoOnboardingState(QString key, std::optional<QString> suiteName)
    : key_(std::move(key)) {
    // A suite is its own file beside the standard one; a name that cannot be a file name opens nothing.
    if (suiteName && !suiteName->isEmpty() && !suiteName->contains(QLatin1Char('/')) &&
        *suiteName != QLatin1String(".") && *suiteName != QLatin1String(".."))
        suite_ = std::make_unique<Defaults>(Paths::defaultsFolder() + QLatin1Char('/') + *suiteName +
                                            QStringLiteral(".json"));
}

KuvoOnboardingState::~KuvoOnboardingState() = default;

Defaults& KuvoOnboardingState::store() const {
    return suite_ ? *suite_ : Defaults::standard();
}

bool KuvoOnboardingState::isCompleted() const {
    return store().boolean(key_).value_or(false);
}

// Once, at the end of a flow: another state over the same suite reads the file, so the flag is on disk
// before this returns.
void KuvoOnboardingState::markCompleted() {
    store().set(key_, true);
    store().synchronize();
}

void KuvoOnboardingState::reset() {
    store().remove(key_);
    store().synchronize();
}

} // namespace kuvo
