#pragma once

#include "Platform/HotKeys.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace kuvo {

// Hot keys in memory: records what is registered, refuses the combinations a test names (as if another
// application held them), and lets a test press and release keys.
class FakeHotKeys final : public HotKeys {
    Q_OBJECT
public:
    struct Combination {
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        friend auto operator<=>(const Combination&, const Combination&) = default;
    };

    using HotKeys::HotKeys;

    bool registerHotKey(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers) override;
    void unregisterHotKey(std::uint32_t id) override;

    // Another application takes (or gives back) a combination; registrations already made stay.
    void refuse(std::uint32_t keyCode, std::uint32_t modifiers) { refused_.insert({keyCode, modifiers}); }
    void allow(std::uint32_t keyCode, std::uint32_t modifiers) { refused_.erase({keyCode, modifiers}); }

    std::optional<Combination> registration(std::uint32_t id) const;
    const std::map<std::uint32_t, Combination>& registrations() const { return registrations_; }
    int registerCalls() const { return registerCalls_; }
    int unregisterCalls() const { return unregisterCalls_; }

    // The user presses a combination: delivered only when an id holds it. Returns the id.
    std::optional<std::uint32_t> press(std::uint32_t keyCode, std::uint32_t modifiers);
    std::optional<std::uint32_t> release(std::uint32_t keyCode, std::uint32_t modifiers);
    // Events for an id as the system would deliver them, registered or not.
    void pressId(std::uint32_t id) { Q_EMIT pressed(id); }
    void releaseId(std::uint32_t id) { Q_EMIT released(id); }

private:
    std::optional<std::uint32_t> holder(Combination combination) const;

    std::map<std::uint32_t, Combination> registrations_;
    std::set<Combination> refused_;
    int registerCalls_ = 0;
    int unregisterCalls_ = 0;
};

} // namespace kuvo
