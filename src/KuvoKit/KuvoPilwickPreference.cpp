#include "KuvoKit/KuvoPilwickPreference.h"

#include "Support/Defaults.h"

namespace kuvo::KuvoPilwickPreference {

bool isVisible(const Defaults& defaults, bool fallback) {
    // Only a real Boolean counts; "YES" or 1 written by hand do not.
    const auto value = defaults.object(QString::fromLatin1(defaultsKey));
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

void setVisible(Defaults& defaults, bool visible) {
    defaults.set(QString::fromLatin1(defaultsKey), visible);
}

} // namespace kuvo::KuvoPilwickPreference
