/*
 * Keeps a table of shares and ORs the masks of those with the same window and device into the one
 * passed to Select. A share's set and reset change the table first, then call State::update, which
 * recomputes the union from it. Shares hold the table weakly, so it goes away with XInputMasks.
 */
#include "Platform/Linux/XInputMasks.h"

#include <map>
#include <utility>

namespace kuvo {

struct XInputMasks::State {
    struct Entry {
        xcb_window_t window;
        std::uint16_t device;
        std::uint32_t mask = 0;
    };

    Select select;
    std::map<std::uint64_t, Entry> entries;
    std::map<std::pair<xcb_window_t, std::uint16_t>, std::uint32_t> selected;
    // Ids start at 1, so the 0 of an empty or moved-from share matches no entry.
    std::uint64_t nextId = 1;

    void update(xcb_window_t window, std::uint16_t device) {
        std::uint32_t joined = 0;
        for (const auto& [id, entry] : entries)
            if (entry.window == window && entry.device == device) joined |= entry.mask;
        const auto key = std::pair(window, device);
        const auto found = selected.find(key);
        const std::uint32_t current = found == selected.end() ? 0 : found->second;
        // With shares of 0x3 and 0x1, dropping the second leaves 0x3, and nothing is sent.
        if (joined == current) return;
        // Here current is nonzero, so found is a valid iterator to erase.
        if (joined == 0)
            selected.erase(found);
        else
            selected[key] = joined;
        select(window, device, joined);
    }
};

XInputMasks::XInputMasks(Select select) : state_(std::make_shared<State>()) {
    state_->select = std::move(select);
}

XInputMasks::~XInputMasks() = default;

XInputShare XInputMasks::share(xcb_window_t window, std::uint16_t device) {
    const std::uint64_t id = state_->nextId++;
    state_->entries.emplace(id, State::Entry{window, device});
    return XInputShare(state_, id);
}

XInputShare::XInputShare(XInputShare&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)),
      mask_(std::exchange(other.mask_, 0)) {}

XInputShare& XInputShare::operator=(XInputShare&& other) noexcept {
    if (this != &other) {
        // Without this the old entry would stay in the table with no handle left to remove it.
        reset();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
        mask_ = std::exchange(other.mask_, 0);
    }
    return *this;
}

void XInputShare::set(std::uint32_t mask) {
    mask_ = mask;
    const auto state = state_.lock();
    if (!state) return;
    const auto found = state->entries.find(id_);
    if (found == state->entries.end() || found->second.mask == mask) return;
    found->second.mask = mask;
    state->update(found->second.window, found->second.device);
}

void XInputShare::reset() {
    if (const auto state = state_.lock()) {
        const auto found = state->entries.find(id_);
        if (found != state->entries.end()) {
            // Copied, since the erase destroys the entry; erasing before update takes its bits out
            // of the union.
            const auto [window, device, mask] = found->second;
            state->entries.erase(found);
            if (mask != 0) state->update(window, device);
        }
    }
    state_.reset();
    id_ = 0;
    mask_ = 0;
}

} // namespace kuvo
