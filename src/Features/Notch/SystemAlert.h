#pragma once

#include "KuvoKit/PilwickMood.h"

#include <QColor>
#include <QString>
#include <optional>

namespace kuvo {

// A network, VPN, device or power notice.
struct SystemAlert {
    QString symbol;
    QString title;
    QString subtitle;
    std::optional<QColor> tint;
    double duration = 0;
    std::optional<PilwickMood> mood;

    bool operator==(const SystemAlert&) const = default;
};

} // namespace kuvo
