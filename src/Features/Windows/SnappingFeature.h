#pragma once

#include "Core/BaseFeature.h"
#include "Features/Windows/SnappingAction.h"
#include "Platform/Windows.h"

#include <QRectF>
#include <QUuid>
#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace kuvo {

struct FeatureContext;
class Clock;
class Displays;
class HotKeyCenter;
class Permissions;
class PointerEvents;
class Scheduler;
class ShortcutStore;
class SnapDragMonitor;
class Toast;
class WindowLayoutKeys;
class WindowLayoutStore;

// The "snapping" module: places the focused window of another program by 21 shortcuts, and by dragging it
// to a screen edge while `snapByDragging` is on. It never moves this program's own windows.
class SnappingFeature : public BaseFeature {
    Q_OBJECT
    Q_PROPERTY(bool snapByDragging READ snapByDragging WRITE setSnapByDragging NOTIFY snapByDraggingChanged)
    Q_PROPERTY(bool cycleSizes READ cycleSizes WRITE setCycleSizes NOTIFY cycleSizesChanged)
public:
    using Action = SnappingAction;

    // What its menu block shows.
    struct MenuState {
        struct Layout {
            QString name;
            std::optional<QString> shortcut; // display text of its slot's shortcut in force
            QUuid id = {};
        };
        std::vector<Layout> layouts;
        bool canUndoLayout = false;
        std::optional<QString> undoLayoutShortcut;
    };

    explicit SnappingFeature(FeatureContext& context, QObject* parent = nullptr);
    ~SnappingFeature() override;
    bool needsAccessibility() const override { return true; }
    void start() override;
    void stop() override;

    bool snapByDragging() const { return snapByDragging_; }
    void setSnapByDragging(bool on);
    bool cycleSizes() const { return cycleSizes_; }
    void setCycleSizes(bool on);

    // Runs an action on the focused window, as its shortcut does.
    void perform(Action action);

    // Another program's window that has the focus: the active window when it is a standard one, else the
    // frontmost standard window of its application; none when this program is in front.
    std::optional<WindowId> focusedWindow() const;
    // Keeps the frame a window had before the first action of a series, for `restore`.
    void remember(WindowId window, const QRectF& frame);
    // Places a window as a drop of the drag monitor does: remembering where it was first.
    void applyDrop(WindowId window, const QRectF& frame);
    // The drag monitor, made on first use.
    SnapDragMonitor& dragMonitor();

    // The saved layouts, made on first use. A picture run makes them read-only, so drawing never writes.
    WindowLayoutStore& layoutStore(bool readOnly = false);
    // The saved layouts as the menu shows them now.
    MenuState menuState();
    // Asks for a name and saves the windows under it, with no slot requested.
    void promptToSaveLayout();
    // The "Window layouts" submenu, showing `state`.
    StatusMenuEntries menuEntries(const MenuState& state);
    std::vector<StatusMenuSection> statusMenuSections() override;
    StatusMenuEntries ownStatusMenu() override;
    QWidget* makeSettingsPage(const SettingsPageContext& context) override;

Q_SIGNALS:
    void snapByDraggingChanged(bool on);
    void cycleSizesChanged(bool on);

private:
    struct Repeat {
        Action action;
        WindowId window;
        std::chrono::steady_clock::time_point at;
        int step;
    };

    // The size of a half action: cycles through 1/2, 2/3 and 1/3 on quick repeats.
    double fractionFor(Action action, WindowId window);

    ShortcutStore& shortcuts_;
    HotKeyCenter& hotKeys_;
    Toast& toast_;
    Windows& windows_;
    Displays& displays_;
    Permissions& permissions_;
    Clock& clock_;
    Scheduler& scheduler_;
    PointerEvents* pointer_; // none: drags are not watched
    bool snapByDragging_;
    bool cycleSizes_;
    std::optional<Repeat> lastRepeat_;
    std::map<WindowId, QRectF> savedFrames_;
    std::unique_ptr<SnapDragMonitor> drag_;
    std::unique_ptr<WindowLayoutStore> layouts_;
    std::unique_ptr<WindowLayoutKeys> layoutKeys_;
};

} // namespace kuvo
