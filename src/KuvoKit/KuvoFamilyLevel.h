#pragma once

#include "KuvoKit/PilwickMood.h"

namespace kuvo {

// How much of the family is installed; it dresses the mascot on the About icon.
enum class KuvoFamilyLevel { alone, together, glowing, complete };

namespace KuvoFamilyLevels {
// Desktop programs of the family other than this one.
int macSiblingsMax();
KuvoFamilyLevel forSiblings(int siblings);
PilwickMood mood(KuvoFamilyLevel level);
bool glow(KuvoFamilyLevel level);
bool hat(KuvoFamilyLevel level);
} // namespace KuvoFamilyLevels

} // namespace kuvo
