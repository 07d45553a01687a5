#pragma once

#include "Support/ShortcutBinding.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace kuvo {

class HotKeys;
class ShortcutStore;

// Registers the shortcuts in force as system-wide hot keys and runs the modules' actions on the main
// thread. Modules bind their slots when they start and unbind them when they stop.
class HotKeyCenter : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    HotKeyCenter(HotKeys& hotKeys, ShortcutStore& store, QObject* parent = nullptr);
    ~HotKeyCenter() override;

    // The program's centre. The composition root (or a test) sets what it returns; none before that.
    static HotKeyCenter* shared();
    static void setShared(HotKeyCenter* center);

    // Registers the slot's shortcut in force, replacing an earlier binding of its id. `handler` runs on
    // each press, `onRelease` (when not empty) on each release. A later change of the shortcut in the
    // store registers the slot again with the same actions.
    void bind(const ShortcutBinding& binding, Action handler, Action onRelease = {});
    void unbind(const ShortcutBinding& binding);

private:
    void unregister(std::uint32_t id);
    void dispatch(const std::map<std::uint32_t, Action>& actions, std::uint32_t id) const;

    QPointer<HotKeys> hotKeys_; // the backend may be torn down first at exit
    ShortcutStore& store_;
    std::map<std::uint32_t, Action> handlers_;
    std::map<std::uint32_t, Action> releaseHandlers_;
    std::set<std::uint32_t> registered_;
};

} // namespace kuvo
