#pragma once

#include <memory>
#include <vector>

namespace kuvo {

struct FeatureContext;
class BaseFeature;
class KeepAwakeFeature;
class WindowSwitcherFeature;
class NotchFeature;
class SnappingFeature;
class ClipboardFeature;
class ToolsFeature;
class SoundFeature;
class CommandBarFeature;

// The single owner of the eight modules. They are built once, in the order their references need
// (sound before the notch, the command bar last), and listed in the order the interface shows them.
class FeatureManager {
public:
    explicit FeatureManager(FeatureContext& context);
    ~FeatureManager();
    FeatureManager(const FeatureManager&) = delete;
    FeatureManager& operator=(const FeatureManager&) = delete;

    // The application's manager; set by the composition root once it has built one.
    static FeatureManager* shared();
    static void setShared(FeatureManager* manager);

    KeepAwakeFeature& keepAwake() const { return *keepAwake_; }
    WindowSwitcherFeature& switcher() const { return *switcher_; }
    NotchFeature& notch() const { return *notch_; }
    SnappingFeature& snapping() const { return *snapping_; }
    ClipboardFeature& clipboard() const { return *clipboard_; }
    ToolsFeature& tools() const { return *tools_; }
    SoundFeature& sound() const { return *sound_; }
    CommandBarFeature& commandBar() const { return *commandBar_; }

    // keep awake, window switcher, notch, snapping, clipboard, tools, sound, command bar.
    const std::vector<BaseFeature*>& all() const { return all_; }

    // Starts every enabled module, in listing order.
    void startEnabled();
    // Every module's quit work, in listing order.
    void prepareForQuit();

private:
    // Declared in construction order, so they are also destroyed in the reverse of it.
    std::unique_ptr<KeepAwakeFeature> keepAwake_;
    std::unique_ptr<WindowSwitcherFeature> switcher_;
    std::unique_ptr<SoundFeature> sound_;
    std::unique_ptr<NotchFeature> notch_;
    std::unique_ptr<SnappingFeature> snapping_;
    std::unique_ptr<ClipboardFeature> clipboard_;
    std::unique_ptr<ToolsFeature> tools_;
    std::unique_ptr<CommandBarFeature> commandBar_;
    std::vector<BaseFeature*> all_;
};

} // namespace kuvo
