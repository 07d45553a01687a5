#pragma once

#include "KuvoKit/PilwickMood.h"

#include <QColor>
#include <QString>
#include <optional>

namespace kuvo {

// A notice under the closed notch: the shape widens to its width and deepens by 30 points.
struct PeekInfo {
    QString symbol;
    QString title;    // empty for none
    QString subtitle; // empty for none
    std::optional<QColor> tint;
    std::optional<double> level;     // 0…1, drawn as a bar with a percentage
    std::optional<PilwickMood> mood; // none: no mascot
    bool keepsTint = false;          // the tint dot stays beside the mascot

    bool operator==(const PeekInfo&) const = default;
};

} // namespace kuvo
