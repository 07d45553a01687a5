#pragma once

#include "Core/BaseFeature.h"

namespace kuvo {

struct FeatureContext;
class KeepAwakeFeature;
class ToolsFeature;
class ClipboardFeature;
class SoundFeature;

// The "commandbar" module. Its work arrives with its own feature; until then starting and stopping it change
// nothing but its switch.
class CommandBarFeature : public BaseFeature {
    Q_OBJECT
public:
    CommandBarFeature(FeatureContext& context, KeepAwakeFeature& keepAwake, ToolsFeature& tools,
                      ClipboardFeature& clipboard, SoundFeature& sound, QObject* parent = nullptr);
    KeepAwakeFeature& keepAwake() const { return keepAwake_; }
    ToolsFeature& tools() const { return tools_; }
    ClipboardFeature& clipboard() const { return clipboard_; }
    SoundFeature& sound() const { return sound_; }

private:
    KeepAwakeFeature& keepAwake_;
    ToolsFeature& tools_;
    ClipboardFeature& clipboard_;
    SoundFeature& sound_;
};

} // namespace kuvo
