#pragma once

#include "App/BaseFeature.h"

namespace kuvo {

struct AppContext;
class KeepAwakeFeature;
class SoundFeature;

// The "notch" module. Its work arrives with its own feature; until then starting and stopping it change
// nothing but its switch.
class NotchFeature : public BaseFeature {
    Q_OBJECT
public:
    NotchFeature(AppContext& context, KeepAwakeFeature& keepAwake, SoundFeature& sound, QObject* parent = nullptr);
    KeepAwakeFeature& keepAwake() const { return keepAwake_; }
    SoundFeature& sound() const { return sound_; }

private:
    KeepAwakeFeature& keepAwake_;
    SoundFeature& sound_;
};

} // namespace kuvo
