#pragma once

#include "Support/AppLanguage.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace kuvo {

// The translation table of the interface language, read once from the bundled string catalogue
// (the JSON string-catalogue format). Never changed after creation, so it is read from any thread
// without locking.
class StringCatalog {
public:
    using Table = QHash<QString, QString>;
    // A text about a number of things in one language: its form for one and for any other count.
    struct PluralForms {
        QString one;
        QString other;

        bool operator==(const PluralForms&) const = default;
    };
    using Plurals = QHash<QString, PluralForms>;

    // The catalogue among the application's resources.
    static inline const QString defaultURL = QStringLiteral(":/Localizable.xcstrings");

    explicit StringCatalog(Table table = {}, Plurals plurals = {})
        : table_(std::move(table)), plurals_(std::move(plurals)) {}

    // The catalogue of `Localization::current()`, created on first use from any thread.
    static const StringCatalog& shared();
    // Makes `shared` answer `catalog` (null: the real one again). The caller keeps it alive meanwhile.
    static void setSharedForTesting(const StringCatalog* catalog);

    // The catalogue file at `path` for `language`; empty when it cannot be read.
    static StringCatalog load(const QString& path, AppLanguage language);
    // The catalogue's language column: "pt-BR", "es", else "en".
    static QString catalogueLanguage(AppLanguage language);

    const Table& table() const { return table_; }
    const Plurals& plurals() const { return plurals_; }

    // Key → translation for `language` ("pt-BR", "es", …). Entries without a plain string unit for that
    // language are left out, whatever their state; unreadable data gives an empty table.
    static Table table(const QByteArray& catalogue, const QString& language);
    // Key → plural forms for `language`, English ("en") included: the entries whose unit for that language
    // varies by plural. A missing "one" is the "other" form; an entry without "other" is left out.
    static Plurals plurals(const QByteArray& catalogue, const QString& language);

private:
    Table table_;
    Plurals plurals_;
};

} // namespace kuvo
