#pragma once

#include "Core/BaseFeature.h"
#include "Features/Notch/NotchSettings.h"

#include <optional>

namespace kuvo {

struct FeatureContext;
class KeepAwakeFeature;
class SoundFeature;

// The "notch" module. Its work arrives with its own feature; until then starting and stopping it change
// nothing but its switch, and its menu commands are logged.
class NotchFeature : public BaseFeature {
    Q_OBJECT
public:
    // The countdown as its menu block shows it.
    struct Countdown {
        double total = 0;
        bool running = false;
        QString remainingText;
        QString phaseText;
    };

    NotchFeature(FeatureContext& context, KeepAwakeFeature& keepAwake, SoundFeature& sound,
                 QObject* parent = nullptr);
    KeepAwakeFeature& keepAwake() const { return keepAwake_; }
    SoundFeature& sound() const { return sound_; }
    // Every notch setting, read (and old tab lists carried over) at construction.
    NotchSettings& settings() { return settings_; }

    // No countdown runs yet.
    std::optional<Countdown> countdown() const { return std::nullopt; }
    // The "Timer" header, the time left with its phase, and its two commands.
    StatusMenuEntries timerEntries(const Countdown& countdown);
    // The countdown's block, above the modules list while one is set.
    std::vector<StatusMenuSection> statusMenuSections() override;

private:
    KeepAwakeFeature& keepAwake_;
    SoundFeature& sound_;
    NotchSettings settings_;
};

} // namespace kuvo
