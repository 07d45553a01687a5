#pragma once

#include <QString>
#include <QStringList>
#include <concepts>
#include <optional>
#include <span>

namespace kuvo {

class Defaults;

// Which settings pane was shown last, kept in the user defaults and restored only while still valid.
class KuvoPaneMemory {
public:
    static constexpr const char* defaultKey = "kuvo.settings.lastPane";

    // No store: the standard defaults, looked up on every call.
    explicit KuvoPaneMemory(QString key = QString::fromLatin1(defaultKey), Defaults* store = nullptr);

    const QString& key() const { return key_; }

    std::optional<QString> storedIdentifier() const;
    QString restoreIdentifier(const QStringList& valid, const QString& fallback) const;
    void saveIdentifier(const QString& identifier) const;

    // `toRaw` and `fromRaw` convert a value to and from its stored string.
    template <class Value, class ToRaw, class FromRaw>
    Value restore(std::span<const Value> valid, Value fallback, ToRaw toRaw, FromRaw fromRaw) const {
        const auto stored = storedIdentifier();
        if (!stored) return fallback;
        const std::optional<Value> value = fromRaw(*stored);
        if (!value) return fallback;
        for (const Value& candidate : valid)
            if (toRaw(candidate) == *stored) return *value;
        return fallback;
    }

private:
    Defaults& store() const;

    QString key_;
    Defaults* store_;
};

// Toolbar tabs for a few panes, a sidebar for many or for panes with deeper levels.
enum class KuvoSettingsNavigationStyle { toolbarTabs, sidebar };

namespace KuvoSettingsNavigationStyles {
inline constexpr int maxToolbarTabs = 7;
KuvoSettingsNavigationStyle recommended(int pageCount, bool hasDrillDown);
} // namespace KuvoSettingsNavigationStyles

} // namespace kuvo
