#pragma once

#include "Core/BaseFeature.h"
#include "Platform/Applications.h"
#include "Platform/Scheduler.h"
#include "Support/ShortcutBinding.h"

#include <QImage>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <vector>

namespace kuvo {

struct FeatureContext;
class CommandBarPanelController;
class KeepAwakeFeature;
class ToolsFeature;
class ClipboardFeature;
class SoundFeature;
class ShortcutStore;

// The "commandbar" module: its shortcut opens a search over the other modules' actions and the installed
// applications; the chosen one runs once the keyboard is back with the window that was in front.
class CommandBarFeature : public BaseFeature {
    Q_OBJECT
public:
    // An installed application to offer, with the picture of its icon file where it has one outside the
    // icon theme (read with the scan, off the main thread).
    struct FoundApplication {
        ApplicationEntry entry;
        QImage picture;
    };
    using Scan = std::function<std::vector<FoundApplication>()>;
    using ScanDone = std::function<void(std::vector<FoundApplication>)>;
    // Runs `scan` off the main thread and hands its result to `done` on the main thread.
    using Background = std::function<void(Scan scan, ScanDone done)>;

    static constexpr std::chrono::milliseconds focusCheckDelay{60};
    static constexpr std::chrono::milliseconds focusWaitLimit{300};

    CommandBarFeature(FeatureContext& context, KeepAwakeFeature& keepAwake, ToolsFeature& tools,
                      ClipboardFeature& clipboard, SoundFeature& sound, QObject* parent = nullptr);
    ~CommandBarFeature() override;

    static const ShortcutBinding& shortcut();

    void start() override;
    void stop() override;
    // Opens the bar, or closes it giving the keyboard back when it is open.
    void toggle();
    QWidget* makeSettingsPage(const SettingsPageContext& context) override;

    // The modules' own commands in the bar's order, then the settings.
    std::vector<Command> kuvoCommands();
    // The installed applications to offer: the file manager first, then each display name once.
    static std::vector<ApplicationEntry> applications(const Applications& installed);
    // The same with their icon files' pictures.
    static std::vector<FoundApplication> withPictures(std::vector<ApplicationEntry> entries);

    CommandBarPanelController& panel() const { return *panel_; }
    KeepAwakeFeature& keepAwake() const { return keepAwake_; }
    ToolsFeature& tools() const { return tools_; }
    ClipboardFeature& clipboard() const { return clipboard_; }
    SoundFeature& sound() const { return sound_; }
    ShortcutStore& shortcuts() const;
    void setBackground(Background background) { background_ = std::move(background); }

private:
    Command applicationCommand(const ApplicationEntry& entry);
    void applicationsArrived(int opening, const std::vector<FoundApplication>& found);
    void run(const Command& command);
    void whenFocusIsBack(std::function<void()> action);
    void runPendingAction();
    bool weAreStillInFront() const;

    FeatureContext& context_;
    KeepAwakeFeature& keepAwake_;
    ToolsFeature& tools_;
    ClipboardFeature& clipboard_;
    SoundFeature& sound_;
    std::unique_ptr<CommandBarPanelController> panel_;
    Background background_;
    // Numbers the openings, so a scan that ends after its opening closed adds nothing to a later one.
    int opening_ = 0;
    std::function<void()> pendingAction_;
    ScheduledHandle focusCheck_;
    ScheduledHandle focusTimeout_;
    QMetaObject::Connection focusObserver_;
    QThreadPool scans_; // last member: waits for a running scan before the rest goes
};

} // namespace kuvo
