#pragma once

#include <QString>

namespace kuvo {

// One alert to post: the rule's id, its translated texts and its symbol's name.
struct PerformanceAlert {
    QString id;
    QString title;
    QString body;
    QString symbol;
    bool operator==(const PerformanceAlert&) const = default;
};

} // namespace kuvo
