#include "Support/Text.h"

#include "Support/StringCatalog.h"

namespace kuvo {

QString T(const LocalizedText& text, const std::optional<QString>& key) {
    const StringCatalog::Table& table = StringCatalog::shared().table();
    const auto found = table.constFind(key ? *key : text.templ);
    return LocalizedText::format(found != table.constEnd() ? *found : text.templ, text.arguments);
}

} // namespace kuvo
