#pragma once

#include "Core/BaseFeature.h"
#include "Features/Tools/KeyboardLock.h"
#include "Features/Tools/MicrophoneMute.h"
#include "Features/Tools/QuitGuard.h"
#include "Features/Tools/ScreenColorPicker.h"
#include "Features/Tools/ScreenDimmer.h"
#include "Features/Tools/ScreenTextCapture.h"
#include "Features/Tools/ScreenshotCapture.h"
#include "Support/ShortcutBinding.h"

#include <functional>
#include <vector>

namespace kuvo {

struct FeatureContext;

// The "tools" module: owner of every screen tool, binder of their eight shortcuts while it is on, and the
// single entry point of the small tools (microphone, desktop icons, keyboard lock, dimmer, quit guard).
// The microphone and desktop-icon states are read from the system at creation and after each of its own
// toggles; changes made elsewhere are not followed.
class ToolsFeature : public BaseFeature {
    Q_OBJECT
public:
    static constexpr int lockSeconds = 30;
    static constexpr double dimStep = 0.1;
    static constexpr const char* quitGuardKey = "tools.quitGuard";

    // `switcherSessionActive` tells the quit guard whether a window-switcher session runs.
    explicit ToolsFeature(FeatureContext& context, std::function<bool()> switcherSessionActive = {},
                          QObject* parent = nullptr);
    ~ToolsFeature() override;

    // The eight shortcuts in binding order, titled in the language of the run.
    static const std::vector<ShortcutBinding>& shortcuts();

    void start() override;
    void stop() override;

    bool microphoneMuted() const { return microphoneMuted_; }
    bool desktopIconsHidden() const { return desktopIconsHidden_; }
    bool desktopIconsAvailable() const;
    // Whether the platform grants every program what the tools need, so no text says they depend on it.
    bool permissionsAlwaysGranted() const;
    bool keyboardLocked() const { return keyboardLocked_; }
    double dimLevel() const { return dimLevel_; }
    // Applies the level to the dimmer, with no toast, even when it is the current one.
    void setDimLevel(double level);
    bool quitGuardEnabled() const { return quitGuardEnabled_; }
    void setQuitGuardEnabled(bool enabled);

    // The capture tools: each lets the user point at the screen and copies what was chosen.
    void captureArea();
    // Starts a scrolling capture, or finishes the one in progress.
    void captureScrolling();
    void captureText();
    void pickColour();

    void toggleMicrophone();
    void toggleDesktopIcons();
    void lockKeyboard();
    // Moves the dim level by `step` within 0…0.8 and confirms with a toast; silent at either end.
    void stepDim(double step);

    ScreenTextCapture& ocr() { return ocr_; }
    ScreenshotCapture& screenshots() { return screenshots_; }
    ScreenColorPicker& colorPicker() { return colorPicker_; }
    KeyboardLock& keyboardLock() { return keyboardLock_; }
    QuitGuard& quitGuard() { return quitGuard_; }
    ScreenDimmer& dimmer() { return dimmer_; }

    QWidget* makeSettingsPage(const SettingsPageContext& context) override;
    std::vector<StatusMenuSection> statusMenuSections() override;
    StatusMenuEntries ownStatusMenu() override;
    std::vector<Command> commands() override;
    // The "Tools" header and its entries.
    StatusMenuEntries menuEntries();

Q_SIGNALS:
    // A published state changed: microphone, desktop icons, keyboard lock, dim level or quit guard.
    void stateChanged();

private:
    void applyDim();
    void bindShortcuts();
    std::function<void()> actionFor(const QString& key);

    FeatureContext& context_;
    ScreenTextCapture ocr_;
    ScreenshotCapture screenshots_;
    KeyboardLock keyboardLock_;
    ScreenColorPicker colorPicker_;
    ScreenDimmer dimmer_;
    QuitGuard quitGuard_;
    MicrophoneMute microphone_;
    bool microphoneMuted_ = false;
    bool desktopIconsHidden_ = false;
    bool keyboardLocked_ = false;
    double dimLevel_ = 0;
    bool quitGuardEnabled_ = true;
};

} // namespace kuvo
