#pragma once

#include "Core/BaseFeature.h"
#include "Platform/KeyEvents.h"
#include "Platform/Scheduler.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kuvo {

struct FeatureContext;
class Applications;
class Permissions;
class SwitcherPanelController;
class Windows;

// The "switcher" module: while it runs, Super+Tab (and Alt+Tab when allowed) opens a grid of every
// window. While the modifier stays down the keys move the selection, search and act on the selected
// window; releasing the modifier brings the chosen window forward. A session holds the whole keyboard, so
// no other program sees its keys.
class WindowSwitcherFeature : public BaseFeature {
    Q_OBJECT
    Q_PROPERTY(bool includeMinimized READ includeMinimized WRITE setIncludeMinimized NOTIFY settingsChanged)
    Q_PROPERTY(bool showThumbnails READ showThumbnails WRITE setShowThumbnails NOTIFY settingsChanged)
    Q_PROPERTY(bool useOptionTab READ useOptionTab WRITE setUseOptionTab NOTIFY settingsChanged)
public:
    static constexpr std::chrono::milliseconds retryInterval{2500};

    explicit WindowSwitcherFeature(FeatureContext& context, QObject* parent = nullptr);

    // Whether the platform grants every program the screen, so no text says thumbnails depend on it.
    bool permissionsAlwaysGranted() const;
    ~WindowSwitcherFeature() override;
    bool needsAccessibility() const override { return true; }
    void start() override;
    void stop() override;
    QWidget* makeSettingsPage(const SettingsPageContext& context) override;

    bool includeMinimized() const { return includeMinimized_; }
    void setIncludeMinimized(bool on);
    bool showThumbnails() const { return showThumbnails_; }
    void setShowThumbnails(bool on);
    bool useOptionTab() const { return useOptionTab_; }
    void setUseOptionTab(bool on);

    // True from the start to the end of a session; the quit guard stands aside meanwhile.
    bool sessionActive() const { return sessionActive_; }
    std::uint32_t sessionModifier() const { return sessionModifier_; }
    // Armed: Super+Tab and Super+Shift+Tab are taken from every other program.
    bool tapInstalled() const;
    bool retrying() const { return retryTimer_ != nullptr; }

    // Takes the combinations still missing, when Accessibility is granted.
    void installTapIfPossible();
    // Keeps trying every 2.5 s while a combination is missing.
    void scheduleRetryIfNeeded();

    // A key went down; true when the session took it.
    bool handleKeyDown(const KeyPress& key);
    // The held modifiers changed while the keyboard is held.
    void handleModifiers(std::uint32_t modifiers);
    // Opens a session on the windows gathered now; false when there is none or the keyboard is taken.
    bool beginSession(bool backward);
    void endSession(bool activate);
    // The text a key adds to the query: its plain character when alphanumeric or a space.
    static std::optional<QString> typedCharacters(const KeyPress& key);

    SwitcherPanelController& panel() const { return *panel_; }

Q_SIGNALS:
    void settingsChanged();
    void sessionActiveChanged(bool active);

private:
    using Combination = std::pair<std::uint32_t, std::uint32_t>; // key code, modifiers

    std::vector<Combination> wantedCombinations() const;
    void returnCombinations(bool optionOnly);
    void afterWindowAction();

    KeyEvents& keys_;
    Windows& windows_;
    Applications& applications_;
    Permissions& permissions_;
    Scheduler& scheduler_;
    bool includeMinimized_;
    bool showThumbnails_;
    bool useOptionTab_;
    bool running_ = false;
    std::uint32_t sessionModifier_;
    std::vector<Combination> taken_;
    ScheduledHandle retryTimer_;
    std::unique_ptr<SwitcherPanelController> panel_;
    bool sessionActive_ = false;
};

} // namespace kuvo
