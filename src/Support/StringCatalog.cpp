/*
 * Turns a JSON string catalogue into two hash tables for one language, plain texts and plural
 * forms. load() reads the file once and hands the same bytes to table() and plurals(); each parses
 * them through eachLocalization() and keeps only the entries of its own shape. Missing files,
 * broken JSON and unexpected types end as empty tables or skipped entries, not as errors. shared()
 * keeps the first catalogue it builds and does not ask for the language again.
 */
#include "Support/StringCatalog.h"

#include "Support/Localization.h"

#include <QFile>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>

namespace kuvo {

namespace {

std::atomic<const StringCatalog*>& sharedOverride() {
    static std::atomic<const StringCatalog*> catalog{nullptr};
    return catalog;
}

// The result points into the parsed document, so it is valid only while that document lives. A
// value that is not an object has no members and gives null.
const nlohmann::json* member(const nlohmann::json& object, const std::string& name) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// Follows nested names and stops with null at the first one missing, so callers need no check for
// each level.
const nlohmann::json* path(const nlohmann::json& object, std::initializer_list<const char*> names) {
    const nlohmann::json* at = &object;
    for (const char* name : names)
        if (!(at = member(*at, name))) return nullptr;
    return at;
}

std::optional<QString> unitValue(const nlohmann::json* holder) {
    const nlohmann::json* value = holder ? path(*holder, {"stringUnit", "value"}) : nullptr;
    if (!value || !value->is_string()) return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// Calls `take` with each key and its localization for `language`, on a catalogue that reads.
void eachLocalization(const QByteArray& catalogue, const QString& language,
                      const std::function<void(const std::string&, const nlohmann::json&)>& take) {
    // The final false turns exceptions off: malformed text comes back as a discarded value, which
    // the next line catches.
    const nlohmann::json root = nlohmann::json::parse(catalogue.begin(), catalogue.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return;
    const nlohmann::json* strings = member(root, "strings");
    if (!strings || !strings->is_object()) return;
    const std::string column = language.toStdString();
    for (const auto& [key, entry] : strings->items()) {
        const nlohmann::json* localizations = member(entry, "localizations");
        if (const nlohmann::json* localization = localizations ? member(*localizations, column) : nullptr)
            take(key, *localization);
    }
}

} // namespace

const StringCatalog& StringCatalog::shared() {
    // Asked before the static below is reached, so a test that sets its catalogue first never
    // loads the real one. Clearing it returns to the real one, which is loaded once even if
    // several threads arrive together.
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
    const QByteArray data = file.readAll();
    const QString column = catalogueLanguage(language);
    return StringCatalog(table(data, column), plurals(data, column));
}

QString StringCatalog::catalogueLanguage(AppLanguage language) {
    switch (language) {
    case AppLanguage::portuguese:
        return QStringLiteral("pt-BR");
    case AppLanguage::spanish:
        return QStringLiteral("es");
    // No system language is looked up for automatic here; it reads the English column.
    case AppLanguage::automatic:
    case AppLanguage::english:
        break;
    }
    return QStringLiteral("en");
}

StringCatalog::Table StringCatalog::table(const QByteArray& catalogue, const QString& language) {
    Table result;
    eachLocalization(catalogue, language, [&](const std::string& key, const nlohmann::json& localization) {
        // An entry that only varies by plural has no string unit at this level, so it is left to
        // plurals().
        if (const auto value = unitValue(&localization)) result.insert(QString::fromStdString(key), *value);
    });
    return result;
}

StringCatalog::Plurals StringCatalog::plurals(const QByteArray& catalogue, const QString& language) {
    Plurals result;
    eachLocalization(catalogue, language, [&](const std::string& key, const nlohmann::json& localization) {
        const nlohmann::json* forms = path(localization, {"variations", "plural"});
        // unitValue() accepts null, so a missing form and one without text end the same way.
        const auto other = forms ? unitValue(member(*forms, "other")) : std::nullopt;
        if (!other) return;
        // With "one" = "%@ file" and "other" = "%@ files" both are kept; with only "other", a
        // count of one also reads "%@ files".
        result.insert(QString::fromStdString(key),
                      {unitValue(member(*forms, "one")).value_or(*other), *other});
    });
    return result;
}

} // namespace kuvo
