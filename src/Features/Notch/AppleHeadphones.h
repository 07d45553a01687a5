#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace kuvo::AppleHeadphones {

// The product's symbol and those of its buds and case; a part without a symbol of its own has none.
struct HeadphoneSymbols {
    QString product;
    std::optional<QString> left;
    std::optional<QString> right;
    std::optional<QString> caseSymbol;

    bool operator==(const HeadphoneSymbols&) const = default;
};

// Whether the name reads like one of the maker's headphones.
bool looksApple(const QString& name);

// By product id when the table knows it, else by the name. A symbol the program cannot draw gives way:
// the product to "headphones", a bud or case to none. `drawn` says which can be drawn.
HeadphoneSymbols symbols(std::optional<int> productID, const QString& name,
                         const std::function<bool(const QString&)>& drawn);
// The same against the program's own set of symbols.
HeadphoneSymbols symbols(std::optional<int> productID, const QString& name);

} // namespace kuvo::AppleHeadphones
