#pragma once

#include "Platform/Shortcut.h"
#include "Support/ShortcutBinding.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kuvo {

class Defaults;

// The user's shortcut overrides, the slots the program declared, and the slots the system refused.
// Used on the main thread.
class ShortcutStore : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit ShortcutStore(Defaults& defaults, QObject* parent = nullptr);

    // The program's store. The composition root (or a test) sets what it returns; none before that.
    static ShortcutStore* shared();
    static void setShared(ShortcutStore* store);

    // Keys of the slots whose last registration the system refused.
    const QSet<QString>& unavailable() const { return unavailable_; }
    // Every slot bound at least once in this process, in order of first binding, one per key.
    const std::vector<ShortcutBinding>& catalogue() const { return catalogue_; }

    // The shortcut in force, or none when the user removed it.
    std::optional<Shortcut> shortcut(const ShortcutBinding& binding) const;
    // Stores an override (none removes the shortcut) and registers the slot again.
    void set(std::optional<Shortcut> shortcut, const ShortcutBinding& binding);
    // Drops the override so the default is in force, and registers the slot again.
    void reset(const ShortcutBinding& binding);
    // Whether an override is stored, the empty one that removes the shortcut included.
    bool hasOverride(const ShortcutBinding& binding) const;
    // Another slot of the program with the same shortcut in force.
    std::optional<ShortcutBinding> conflict(const ShortcutBinding& binding) const;

    // Records the slot (the first declaration of a key is kept) and the action that registers it again.
    void remember(const ShortcutBinding& binding, Action rebind);
    // A forgotten slot is no longer registered again on changes; it stays in the catalogue for clash checks.
    void forgetRebinder(const QString& key);
    void markUnavailable(const ShortcutBinding& binding, bool unavailable);

Q_SIGNALS:
    // Any change views show: an override, or the unavailable set.
    void changed();
    void unavailableChanged();

private:
    static QString settingsKey(const QString& key);
    void rebind(const QString& key);

    Defaults& defaults_;
    QSet<QString> unavailable_;
    std::vector<ShortcutBinding> catalogue_;
    std::map<QString, Action> rebinders_;
};

} // namespace kuvo
