#pragma once

#include <QString>
#include <optional>

namespace kuvo {

// The headphones card's record: the device, its symbols and its battery levels in percent.
struct HeadphonesInfo {
    QString name;
    QString symbol;
    std::optional<QString> leftSymbol;
    std::optional<QString> rightSymbol;
    std::optional<QString> caseSymbol;
    std::optional<int> left;
    std::optional<int> right;
    std::optional<int> caseLevel;
    std::optional<int> main;

    bool operator==(const HeadphonesInfo&) const = default;
};

} // namespace kuvo
