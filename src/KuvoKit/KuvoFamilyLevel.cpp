/*
 * Maps the number of installed siblings to a level, and the level to the mascot's mood, glow and
 * hat. The upper limit comes from the family list, so it moves with that list.
 */
#include "KuvoKit/KuvoFamilyLevel.h"

#include "KuvoKit/KuvoFamily.h"

#include <algorithm>

namespace kuvo::KuvoFamilyLevels {

// Subtracts this program itself: six desktop entries give 5.
int macSiblingsMax() {
    const auto& apps = KuvoFamily::apps();
    return static_cast<int>(std::count_if(apps.begin(), apps.end(),
                                          [](const KuvoFamilyApp& app) { return app.runsOnDesktop(); })) -
           1;
}

// With a maximum of 5, counts 1 and 2 are together, 3 and 4 glowing, and 5 or more complete.
KuvoFamilyLevel forSiblings(int siblings) {
    if (siblings <= 0) return KuvoFamilyLevel::alone;
    if (siblings <= 2) return KuvoFamilyLevel::together;
    return siblings >= macSiblingsMax() ? KuvoFamilyLevel::complete : KuvoFamilyLevel::glowing;
}

PilwickMood mood(KuvoFamilyLevel level) {
    switch (level) {
    case KuvoFamilyLevel::glowing:
        return PilwickMood::happy;
    case KuvoFamilyLevel::complete:
        return PilwickMood::done;
    default:
        return PilwickMood::idle;
    }
}

bool glow(KuvoFamilyLevel level) {
    return level == KuvoFamilyLevel::glowing || level == KuvoFamilyLevel::complete;
}

bool hat(KuvoFamilyLevel level) {
    return level == KuvoFamilyLevel::complete;
}

} // namespace kuvo::KuvoFamilyLevels
