#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace kuvo {

// One version's section of a change log, read from its Markdown, and the few highlights it gives. Pure
// text work: no files, no state.
struct ReleaseNotes {
    struct Highlight {
        QString title;
        QString detail;
        QString symbol;
        QString id() const { return title + detail; }
        friend bool operator==(const Highlight&, const Highlight&) = default;
    };

    // Whether the symbol set can draw a name; every name counts when none is given.
    using SymbolCheck = std::function<bool(const QString&)>;

    static constexpr int maxHighlights = 8;
    static constexpr int maxTitleLength = 42;

    QString version;
    std::optional<QString> date;
    QStringList items;
    // Index of the first fix; the items before it are the news.
    std::optional<int> fixedFrom;

    friend bool operator==(const ReleaseNotes&, const ReleaseNotes&) = default;

    // Every section with at least one item, in file order.
    static std::vector<ReleaseNotes> all(const QString& changeLog);
    // The first section whose version is exactly `version`.
    static std::optional<ReleaseNotes> notes(const QString& version, const QString& changeLog);

    // At most eight: one per area among the news, then every fix when asked.
    std::vector<Highlight> highlights(bool includingFixes, const SymbolCheck& drawable = {}) const;
    bool isOnlyFixes() const;

    static QString symbol(const QString& item, const SymbolCheck& drawable = {});
    // Mark-up removed: bold, code ticks and links (to their label).
    static QString clean(const QString& item);
    // The item's area, translated ("Notch" never is).
    static QString area(const QString& item);
};

} // namespace kuvo
