#pragma once

#include "Platform/Linux/XConnection.h"
#include "Platform/SpecialKeys.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

// The volume and brightness keys through passive grabs on the root window in synchronous keyboard mode:
// the keyboard waits on each press until the decider has answered, then the press is taken (the grab goes
// on until its release) or replayed to the focused window. Taken bare, with Shift and with Shift+Alt, under
// every lock state; Alt alone is never grabbed, so it reaches the focused window. A combination another
// client holds stays with it. While one of the program's own windows holds the whole keyboard (an open
// menu), no passive grab fires and the keys come to that window instead: they are decided there alike.
class XcbSpecialKeys : public SpecialKeys {
    Q_OBJECT
public:
    explicit XcbSpecialKeys(std::shared_ptr<XConnection> x, QObject* parent = nullptr);
    ~XcbSpecialKeys() override;

    bool start(Decider decide) override;
    void stop() override;
    bool isRunning() const override { return running_; }

private:
    struct Grab {
        std::uint8_t keycode;
        std::uint16_t modifiers;
        SpecialKey key;
    };
    class OwnWindowKeys;

    void pressed(std::uint8_t keycode, std::uint16_t state, std::uint32_t time);
    void released(std::uint8_t keycode, std::uint16_t state, std::uint32_t time);
    // A key that came to one of our windows; true when it is taken from it.
    bool ownWindowKey(bool press, std::uint8_t keycode, std::uint16_t state, std::uint32_t time);
    const Grab* find(std::uint8_t keycode) const;

    std::shared_ptr<XConnection> x_;
    Decider decide_;
    std::vector<Grab> grabs_;
    XSubscription presses_, releases_;
    std::unique_ptr<OwnWindowKeys> ownWindows_;
    // The last press handed on: it comes to our own window when that has the focus, answered already.
    std::optional<std::uint32_t> replayedAt_;
    bool running_ = false;
};

} // namespace kuvo
