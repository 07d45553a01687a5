/*
 * Turns a hot key or an edge drop into a new frame for another program's focused window. start()
 * binds the hot keys, which lead to perform(): it checks the permission, finds the window and its
 * screen, saves the old frame, works out the target and hands it to AX::setFrame. Drops from the
 * drag monitor take the shorter path through applyDrop(). Both paths share the table of saved
 * frames that the restore action reads. The layout store, its keys and the drag monitor are made
 * on first use; menu and settings page reach the layouts through layoutStore().
 */
#include "Features/Windows/SnappingFeature.h"

#include "Core/FeatureContext.h"
#include "Core/SettingsPageContext.h"
#include "Features/Windows/SnapDragMonitor.h"
#include "Features/Windows/SnapGeometry.h"
#include "Features/Windows/SnappingPage.h"
#include "Features/Windows/WindowLayoutFile.h"
#include "Features/Windows/WindowLayoutKeys.h"
#include "Features/Windows/WindowLayoutSaveDialog.h"
#include "Features/Windows/WindowLayoutStore.h"
#include "Platform/Clock.h"
#include "Platform/Displays.h"
#include "Platform/Permissions.h"
#include "Platform/Platform.h"
#include "Support/AX.h"
#include "Support/Defaults.h"
#include "Support/HotKeyCenter.h"
#include "Support/ShortcutStore.h"
#include "Support/ShortcutText.h"
#include "Support/Text.h"
#include "Support/Toast.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <array>

namespace kuvo {

namespace {

using namespace std::chrono_literals;

constexpr Setting<bool> snapByDraggingSetting{"snapping.drag", true};
constexpr Setting<bool> cycleSizesSetting{"snapping.cycle", true};
constexpr auto repeatWindow = 3s;
constexpr std::array<double, 3> repeatFractions{1.0 / 2, 2.0 / 3, 1.0 / 3};
// Past this many remembered frames the table starts over, so it cannot grow without bound.
constexpr std::size_t savedFramesLimit = 64;

} // namespace

SnappingFeature::SnappingFeature(FeatureContext& context, QObject* parent)
    : BaseFeature(context.defaults, QStringLiteral("snapping"), "Window shortcuts",
                  QStringLiteral("rectangle.split.2x1"),
                  "Places windows in halves, quarters, thirds or full screen with Ctrl+Alt and a key, or by "
                  "dragging them to the edges.",
                  true, parent),
      shortcuts_(context.shortcuts), hotKeys_(context.hotKeys), toast_(context.toast),
      windows_(*context.platform.windows), displays_(*context.platform.displays),
      permissions_(*context.platform.permissions), clock_(*context.platform.clock),
      scheduler_(*context.platform.scheduler), pointer_(context.platform.pointerEvents.get()),
      snapByDragging_(context.defaults.value(snapByDraggingSetting)),
      cycleSizes_(context.defaults.value(cycleSizesSetting)) {}

// Defined here, where the types behind the unique_ptr members are complete; the header only
// declares them.
SnappingFeature::~SnappingFeature() = default;

void SnappingFeature::start() {
    // Called for its side effect: it makes layoutKeys_, which the next line dereferences.
    layoutStore();
    layoutKeys_->start();
    QPointer<SnappingFeature> self(this);
    // Raw values start at 1 and the bindings at index 0, so leftHalf (1) takes entry 0 and
    // previousDisplay (21) entry 20. The bindings must stay in raw-value order.
    for (const Action action : allSnappingActions())
        hotKeys_.bind(snappingShortcuts()[static_cast<std::size_t>(action) - 1], [self, action] {
            if (self) self->perform(action);
        });
    if (snapByDragging_ && pointer_) dragMonitor().start();
}

void SnappingFeature::stop() {
    if (layoutKeys_) layoutKeys_->stop();
    for (const ShortcutBinding& binding : snappingShortcuts())
        hotKeys_.unbind(binding);
    if (drag_) drag_->stop();
}

void SnappingFeature::setSnapByDragging(bool on) {
    defaults().setValue(snapByDraggingSetting, on);
    const bool changed = on != snapByDragging_;
    snapByDragging_ = on;
    // While the module is off the monitor is left alone, and start() acts on the setting later.
    // Turning drags off does not make a monitor merely to stop it.
    if (isEnabled() && pointer_) {
        if (on)
            dragMonitor().start();
        else if (drag_)
            drag_->stop();
    }
    if (changed) Q_EMIT snapByDraggingChanged(on);
}

void SnappingFeature::setCycleSizes(bool on) {
    defaults().setValue(cycleSizesSetting, on);
    if (on == cycleSizes_) return;
    cycleSizes_ = on;
    Q_EMIT cycleSizesChanged(on);
}

// pointer_ must not be null here, since it is dereferenced for the services; start() and
// setSnapByDragging() test it first.
SnapDragMonitor& SnappingFeature::dragMonitor() {
    if (!drag_) {
        QPointer<SnappingFeature> self(this);
        drag_ = std::make_unique<SnapDragMonitor>(
            SnapDragMonitor::Services{*pointer_, windows_, displays_, permissions_, clock_, scheduler_},
            [self]() -> std::optional<WindowId> { return self ? self->focusedWindow() : std::nullopt; },
            [self](WindowId window, const QRectF& frame) {
                if (self) self->applyDrop(window, frame);
            });
    }
    return *drag_;
}

std::optional<WindowId> SnappingFeature::focusedWindow() const {
    const auto active = windows_.activeWindow();
    if (!active) return std::nullopt;
    const auto info = windows_.window(*active);
    // This program's own window in front ends the search, so a shortcut pressed over the settings
    // page moves nothing.
    if (!info || info->pid == QCoreApplication::applicationPid()) return std::nullopt;
    if (info->standard) return info->id;
    // A dialog or a tool window in front: its application's frontmost standard window.
    const auto all = windows_.windows();
    // Walked from the end, because the frontmost window is taken to be last in the list.
    for (auto each = all.rbegin(); each != all.rend(); ++each)
        if (each->standard && !each->minimized && each->pid == info->pid &&
            each->applicationId == info->applicationId)
            return each->id;
    return std::nullopt;
}

void SnappingFeature::remember(WindowId window, const QRectF& frame) {
    // The size is tested before the insert, so 65 entries can be held; the next call then drops
    // them all, and windows moved earlier can no longer be restored.
    if (savedFrames_.size() > savedFramesLimit) savedFrames_.clear();
    savedFrames_.emplace(window, frame); // an older entry is kept
}

void SnappingFeature::applyDrop(WindowId window, const QRectF& frame) {
    if (const auto info = windows_.window(window)) remember(window, info->frame);
    AX::setFrame(windows_, window, frame);
}

double SnappingFeature::fractionFor(Action action, WindowId window) {
    // Any action but a half breaks the series: left half, center, left half ends at 1/2 again, not
    // at 2/3.
    if (!isHalfAction(action) || !cycleSizes_) {
        lastRepeat_.reset();
        return repeatFractions[0];
    }
    const auto now = clock_.monotonicNow();
    // The time runs from the previous press, not the first. Left half pressed at 0, 2, 4 and 6 s
    // gives 1/2, 2/3, 1/3 and 1/2 again; a press exactly 3 s after the last, another half or
    // another window starts over at 1/2.
    const bool repeats = lastRepeat_ && lastRepeat_->action == action && lastRepeat_->window == window &&
                         now - lastRepeat_->at < repeatWindow;
    const int step = repeats ? (lastRepeat_->step + 1) % 3 : 0;
    lastRepeat_ = Repeat{action, window, now, step};
    return repeatFractions[static_cast<std::size_t>(step)];
}

void SnappingFeature::perform(Action action) {
    if (!permissions_.accessibilityGranted()) {
        permissions_.requestAccessibility();
        return;
    }
    const auto window = focusedWindow();
    if (!window) return;
    // Asked again because the window may have closed since focusedWindow() found it.
    const auto info = windows_.window(*window);
    if (!info) return;
    const QRectF frame = info->frame;
    const auto screens = displays_.screens();
    const auto screen = SnapGeometry::screenContaining(screens, frame);
    if (!screen) return;

    // Handled before remember(), which would otherwise save the present frame for a window that
    // has none and make restore put it where it already is.
    if (action == Action::restore) {
        const auto saved = savedFrames_.find(*window);
        if (saved == savedFrames_.end()) return;
        const QRectF target = saved->second;
        // Removing the entry ends the series, so the next action saves a fresh starting frame. The
        // target is copied first because erase destroys the entry.
        savedFrames_.erase(saved);
        AX::setFrame(windows_, *window, target);
        return;
    }
    // Saved before the move, while the frame is still the old one. Left half, top half, then
    // restore goes back to where the window was before the left half.
    remember(*window, frame);
    // Called for display moves too, where the fraction goes unused but the call still resets the
    // repeat series.
    const double fraction = fractionFor(action, *window);
    QRectF target;
    if (action == Action::nextDisplay || action == Action::previousDisplay) {
        const int step = action == Action::nextDisplay ? 1 : -1;
        target = SnapGeometry::moved(frame, screens, *screen,
                                     SnapGeometry::adjacentScreen(screens, *screen, step));
    } else {
        target = SnapGeometry::target(action, screens[*screen].visibleFrame, frame, fraction);
    }
    AX::setFrame(windows_, *window, target);
}

// The call that makes the store settles its access; a later readOnly argument has no effect. The
// keys are built on the store and, declared after it, are destroyed before it.
WindowLayoutStore& SnappingFeature::layoutStore(bool readOnly) {
    if (!layouts_) {
        const auto toast = [this](const QString& text, const QString& symbol, double seconds) {
            toast_.post(text, symbol, seconds);
        };
        layouts_ = std::make_unique<WindowLayoutStore>(
            WindowLayoutStore::Services{windows_, displays_, permissions_, clock_, defaults(), shortcuts_},
            toast, WindowLayoutFile::path(), QCoreApplication::applicationPid(),
            readOnly ? WindowLayoutStore::Access::readOnly : WindowLayoutStore::Access::readWrite);
        layoutKeys_ = std::make_unique<WindowLayoutKeys>(*layouts_, hotKeys_, displays_, scheduler_, toast);
    }
    return *layouts_;
}

SnappingFeature::MenuState SnappingFeature::menuState() {
    const WindowLayoutStore& store = layoutStore();
    MenuState state;
    for (const WindowLayout& layout : store.layouts())
        state.layouts.push_back({layout.name, store.shortcutLabel(layout), layout.id});
    state.canUndoLayout = store.canUndo();
    if (const auto shortcut = shortcuts_.shortcut(WindowLayoutStore::undoShortcut()))
        state.undoLayoutShortcut = shortcutText(*shortcut);
    return state;
}

void SnappingFeature::promptToSaveLayout() {
    QPointer<SnappingFeature> self(this);
    // After the menu that asked has closed.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        WindowLayoutSaveDialog::ask([self](const QString& name) {
            if (self) self->layoutStore().saveCurrent(name, std::nullopt);
        });
    });
}

StatusMenuEntries SnappingFeature::menuEntries(const MenuState& state) {
    QPointer<SnappingFeature> self(this);
    StatusMenuEntries layouts;
    for (const auto& layout : state.layouts) {
        // Keeps the id alone: the list may change before the click, so the layout is looked up
        // again then, and nothing happens when it is gone.
        const QUuid id = layout.id;
        layouts.push_back(StatusMenuEntry::command(
            layout.shortcut ? layout.name + QStringLiteral("   ") + *layout.shortcut : layout.name,
            [self, id] {
                if (!self) return;
                WindowLayoutStore& store = self->layoutStore();
                for (const WindowLayout& each : store.layouts())
                    if (each.id == id) {
                        // Copied so that the layout stays valid if apply() changes the store's
                        // list.
                        const WindowLayout chosen = each;
                        store.apply(chosen);
                        return;
                    }
            }));
    }
    if (!state.layouts.empty()) layouts.push_back(StatusMenuEntry::separator());
    if (state.canUndoLayout) {
        // The undo slot can be rebound: show the shortcut in force, as the layouts above do.
        QString title = T("Undo the last layout");
        if (state.undoLayoutShortcut) title += QStringLiteral("   ") + *state.undoLayoutShortcut;
        layouts.push_back(StatusMenuEntry::command(title, [self] {
            if (self) self->layoutStore().undoLast();
        }));
    }
    layouts.push_back(StatusMenuEntry::command(T("Save the current layout…"), [self] {
        if (self) self->promptToSaveLayout();
    }));
    return {StatusMenuEntry::submenu(T("Window layouts"), std::move(layouts))};
}

std::vector<StatusMenuSection> SnappingFeature::statusMenuSections() {
    // A module that is off adds no section, and no layout store is made for it here.
    if (!isEnabled()) return {};
    return {{StatusMenuSection::Band::arrangement, menuEntries(menuState())}};
}

StatusMenuEntries SnappingFeature::ownStatusMenu() {
    StatusMenuEntries entries{StatusMenuEntry::separator()};
    for (StatusMenuEntry& entry : menuEntries(menuState()))
        entries.push_back(std::move(entry));
    return entries;
}

QWidget* SnappingFeature::makeSettingsPage(const SettingsPageContext& context) {
    // drawEnabled doubles as the read-only flag. The page keeps references to this feature and its
    // store, so it must not outlive them.
    return new SnappingPage(*this, layoutStore(context.drawEnabled), shortcuts_, context.accessibilityGranted,
                            context.grantAccessibility, context.drawEnabled);
}

} // namespace kuvo
