#pragma once

#include "Platform/PowerSources.h"

#include <QString>
#include <vector>

namespace kuvo {

// Reads <root>/class/power_supply: every battery of scope System becomes an internal battery (a
// peripheral's battery, scope Device, is left out); a mains or USB supply that is online puts the
// batteries on "AC Power". Entries are taken in name order.
class SysfsPowerSupply {
public:
    explicit SysfsPowerSupply(QString root = QStringLiteral("/sys")) : root_(std::move(root)) {}

    std::vector<PowerSourceDescription> read() const;

private:
    QString root_;
};

} // namespace kuvo
