#pragma once

#include "Support/AppLanguage.h"
#include "Support/Localization.h"
#include "Support/StringCatalog.h"

namespace kuvo {

// The interface language for the life of the object, with the bundled catalogue's texts; set it before
// anything is built, since modules translate their names once.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(AppLanguage language)
        : catalog_(StringCatalog::load(StringCatalog::defaultURL, language)) {
        StringCatalog::setSharedForTesting(&catalog_);
        Localization::setCurrentForTesting(language);
    }
    ~InterfaceLanguage() {
        Localization::setCurrentForTesting(std::nullopt);
        StringCatalog::setSharedForTesting(nullptr);
    }
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

    const StringCatalog& catalog() const { return catalog_; }

private:
    StringCatalog catalog_;
};

} // namespace kuvo
