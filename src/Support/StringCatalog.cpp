#include "Support/StringCatalog.h"

#include "Support/Localization.h"

#include <QFile>
#include <atomic>
#include <nlohmann/json.hpp>

namespace kuvo {

namespace {

std::atomic<const StringCatalog*>& sharedOverride() {
    static std::atomic<const StringCatalog*> catalog{nullptr};
    return catalog;
}

const nlohmann::json* member(const nlohmann::json& object, const std::string& name) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

const StringCatalog& StringCatalog::shared() {
    if (const StringCatalog* forced = sharedOverride().load()) return *forced;
    static const StringCatalog catalog = load(defaultURL, Localization::current());
    return catalog;
}

void StringCatalog::setSharedForTesting(const StringCatalog* catalog) {
    sharedOverride().store(catalog);
}

StringCatalog StringCatalog::load(const QString& path, AppLanguage language) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return StringCatalog();
    return StringCatalog(table(file.readAll(), catalogueLanguage(language)));
}

QString StringCatalog::catalogueLanguage(AppLanguage language) {
    switch (language) {
    case AppLanguage::portuguese:
        return QStringLiteral("pt-BR");
    case AppLanguage::spanish:
        return QStringLiteral("es");
    case AppLanguage::automatic:
    case AppLanguage::english:
        break;
    }
    return QStringLiteral("en");
}

StringCatalog::Table StringCatalog::table(const QByteArray& catalogue, const QString& language) {
    const nlohmann::json root = nlohmann::json::parse(catalogue.begin(), catalogue.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return {};
    const nlohmann::json* strings = member(root, "strings");
    if (!strings || !strings->is_object()) return {};

    const std::string column = language.toStdString();
    Table result;
    result.reserve(static_cast<qsizetype>(strings->size()));
    for (const auto& [key, entry] : strings->items()) {
        const nlohmann::json* localizations = member(entry, "localizations");
        const nlohmann::json* localization = localizations ? member(*localizations, column) : nullptr;
        const nlohmann::json* unit = localization ? member(*localization, "stringUnit") : nullptr;
        const nlohmann::json* value = unit ? member(*unit, "value") : nullptr;
        if (!value || !value->is_string()) continue;
        result.insert(QString::fromStdString(key), QString::fromStdString(value->get<std::string>()));
    }
    return result;
}

} // namespace kuvo
