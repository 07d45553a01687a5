#pragma once

#include "Platform/Scheduler.h"
#include "Platform/Windows.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace kuvo {

class KeyEvents;

// Types the paste keystroke into the window the user came from: Ctrl+V, Ctrl+Shift+V into a terminal,
// Shift+Insert into a terminal that pastes only the primary selection from the keyboard.
// It waits until that window is active again, no window of ours has the keyboard and no modifier is held
// (a held one would turn the keystroke into another shortcut), trying every 25 ms. When that never comes
// within the tries, nothing is typed: a keystroke into the wrong window or as another shortcut does
// harm, while the entry waiting on the clipboard does none.
class PasteKeystroke {
public:
    enum class Keys { controlV, controlShiftV, shiftInsert };

    static constexpr std::chrono::milliseconds retryDelay{25};
    static constexpr int maxRetries = 40;

    PasteKeystroke(Scheduler& scheduler, KeyEvents& keys, Windows& windows,
                   std::function<bool()> ourWindowFocused);

    // Starts after `delay`, replacing a keystroke still waiting. `done` learns whether it was typed.
    void start(std::chrono::milliseconds delay, std::optional<WindowId> target, Keys keys,
               std::function<void(bool typed)> done = {});
    bool isWaiting() const { return pending_ && pending_->isPending(); }

    // Whether an application id names a terminal, where Ctrl+V is not paste.
    static bool isTerminal(const QString& applicationId);
    // What pastes in a window of the application `applicationId` with WM_CLASS `wmClass`. Shift+Insert
    // pastes the primary selection, so who sends it puts the text there too.
    static Keys keysFor(const QString& applicationId, const QString& wmClass);

private:
    void attempt(int retriesLeft);

    Scheduler& scheduler_;
    KeyEvents& keys_;
    Windows& windows_;
    std::function<bool()> ourWindowFocused_;
    std::optional<WindowId> target_;
    Keys pasteKeys_ = Keys::controlV;
    std::function<void(bool)> done_;
    ScheduledHandle pending_;
};

} // namespace kuvo
