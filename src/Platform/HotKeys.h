#pragma once

#include <QObject>
#include <cstdint>

namespace kuvo {

// System-wide key combinations. Key codes and modifier masks are in the stored form of shortcuts
// (Command 0x100, Shift 0x200, Option 0x800, Control 0x1000). Presses and releases arrive on the main
// thread; a held key reports one press, not one per auto-repeat.
class HotKeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Registers `id`, replacing an earlier registration of the same id. False when the system refuses
    // the combination (another client or another id holds it, or the key does not exist on this keyboard).
    virtual bool registerHotKey(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers) = 0;
    virtual void unregisterHotKey(std::uint32_t id) = 0;
Q_SIGNALS:
    void pressed(std::uint32_t id);
    void released(std::uint32_t id);
};

} // namespace kuvo
