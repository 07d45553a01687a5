/*
 * Keeps each combination with at most one id, which lets a key press or release be routed by
 * looking up its holder.
 */
#include "Fakes/FakeHotKeys.h"

namespace kuvo {

bool FakeHotKeys::registerHotKey(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers) {
    ++registerCalls_;
    // The id's old combination goes first, so registering the same one again is not refused as
    // already held. If the new one is refused, the id is left with none.
    registrations_.erase(id);
    const Combination combination{keyCode, modifiers};
    // Like the real service, a combination another id already holds is refused too.
    if (refused_.contains(combination) || holder(combination)) return false;
    registrations_[id] = combination;
    return true;
}

void FakeHotKeys::unregisterHotKey(std::uint32_t id) {
    ++unregisterCalls_;
    registrations_.erase(id);
}

std::optional<FakeHotKeys::Combination> FakeHotKeys::registration(std::uint32_t id) const {
    const auto it = registrations_.find(id);
    if (it == registrations_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::uint32_t> FakeHotKeys::holder(Combination combination) const {
    for (const auto& [id, held] : registrations_)
        if (held == combination) return id;
    return std::nullopt;
}

std::optional<std::uint32_t> FakeHotKeys::press(std::uint32_t keyCode, std::uint32_t modifiers) {
    const auto id = holder({keyCode, modifiers});
    // The id was copied out of the map, so it is still returned if a slot unregisters it.
    if (id) Q_EMIT pressed(*id);
    return id;
}

std::optional<std::uint32_t> FakeHotKeys::release(std::uint32_t keyCode, std::uint32_t modifiers) {
    const auto id = holder({keyCode, modifiers});
    if (id) Q_EMIT released(*id);
    return id;
}

} // namespace kuvo
