#pragma once

#include "Platform/Brightness.h"
#include "Platform/EventSounds.h"
#include "Platform/SpecialKeys.h"

#include <QStringList>

namespace kuvo {

// The volume and brightness keys as the test presses them: `send` answers whether the program took it.
class FakeSpecialKeys : public SpecialKeys {
    Q_OBJECT
public:
    using SpecialKeys::SpecialKeys;
    bool available = true;

    bool start(Decider decide) override {
        if (!available) return false;
        decide_ = std::move(decide);
        return true;
    }
    void stop() override { decide_ = nullptr; }
    bool isRunning() const override { return static_cast<bool>(decide_); }

    // False when the keys are not taken: the desktop gets the event.
    bool send(SpecialKey key, bool down, std::uint32_t modifiers = 0) {
        return decide_ && decide_(SpecialKeyEvent{key, down, modifiers});
    }
    // A press and its release; whether the press was taken.
    bool tap(SpecialKey key, std::uint32_t modifiers = 0) {
        const bool taken = send(key, true, modifiers);
        send(key, false, modifiers);
        return taken;
    }

private:
    Decider decide_;
};

// A backlight with levels 0…maximum; nothing read while `present` is false.
class FakeBrightness : public Brightness {
public:
    bool present = true;
    bool refuses = false;
    Reading reading{500, 1000};
    int writes = 0;

    std::optional<Reading> read() const override { return present ? std::optional(reading) : std::nullopt; }
    bool write(int value) override {
        if (refuses) return false;
        ++writes;
        reading.value = value;
        return true;
    }
};

class FakeEventSounds : public EventSounds {
public:
    bool enabled = false;
    QStringList played;

    bool inputFeedbackEnabled() const override { return enabled; }
    void play(const QString& name) override { played << name; }
};

} // namespace kuvo
