#include "Features/Windows/SnappingFeature.h"

#include "Core/FeatureContext.h"
#include "Features/Windows/SnapDragMonitor.h"
#include "Features/Windows/SnapGeometry.h"
#include "Platform/Clock.h"
#include "Platform/Displays.h"
#include "Platform/Permissions.h"
#include "Platform/Platform.h"
#include "Support/AX.h"
#include "Support/Defaults.h"
#include "Support/HotKeyCenter.h"
#include "Support/ShortcutStore.h"
#include "Support/Text.h"

#include <QCoreApplication>
#include <QPointer>
#include <array>

namespace kuvo {

namespace {

using namespace std::chrono_literals;

const QString kUndoLayoutKey = QStringLiteral("layouts.undo");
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
      shortcuts_(context.shortcuts), hotKeys_(context.hotKeys), windows_(*context.platform.windows),
      displays_(*context.platform.displays), permissions_(*context.platform.permissions),
      clock_(*context.platform.clock), scheduler_(*context.platform.scheduler),
      pointer_(context.platform.pointerEvents.get()),
      snapByDragging_(context.defaults.value(snapByDraggingSetting)),
      cycleSizes_(context.defaults.value(cycleSizesSetting)) {}

SnappingFeature::~SnappingFeature() = default;

void SnappingFeature::start() {
    // The saved layouts' store starts here once it exists.
    QPointer<SnappingFeature> self(this);
    for (const Action action : allSnappingActions())
        hotKeys_.bind(snappingShortcuts()[static_cast<std::size_t>(action) - 1], [self, action] {
            if (self) self->perform(action);
        });
    if (snapByDragging_ && pointer_) dragMonitor().start();
}

void SnappingFeature::stop() {
    // The saved layouts' store stops here once it exists.
    for (const ShortcutBinding& binding : snappingShortcuts())
        hotKeys_.unbind(binding);
    if (drag_) drag_->stop();
}

void SnappingFeature::setSnapByDragging(bool on) {
    defaults().setValue(snapByDraggingSetting, on);
    const bool changed = on != snapByDragging_;
    snapByDragging_ = on;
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
    if (!info || info->pid == QCoreApplication::applicationPid()) return std::nullopt;
    if (info->standard) return info->id;
    // A dialog or a tool window in front: its application's frontmost standard window.
    const auto all = windows_.windows();
    for (auto each = all.rbegin(); each != all.rend(); ++each)
        if (each->standard && !each->minimized && each->pid == info->pid &&
            each->applicationId == info->applicationId)
            return each->id;
    return std::nullopt;
}

void SnappingFeature::remember(WindowId window, const QRectF& frame) {
    if (savedFrames_.size() > savedFramesLimit) savedFrames_.clear();
    savedFrames_.emplace(window, frame); // an older entry is kept
}

void SnappingFeature::applyDrop(WindowId window, const QRectF& frame) {
    if (const auto info = windows_.window(window)) remember(window, info->frame);
    AX::setFrame(windows_, window, frame);
}

double SnappingFeature::fractionFor(Action action, WindowId window) {
    if (!isHalfAction(action) || !cycleSizes_) {
        lastRepeat_.reset();
        return repeatFractions[0];
    }
    const auto now = clock_.monotonicNow();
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
    const auto info = windows_.window(*window);
    if (!info) return;
    const QRectF frame = info->frame;
    const auto screens = displays_.screens();
    const auto screen = SnapGeometry::screenContaining(screens, frame);
    if (!screen) return;

    if (action == Action::restore) {
        const auto saved = savedFrames_.find(*window);
        if (saved == savedFrames_.end()) return;
        const QRectF target = saved->second;
        savedFrames_.erase(saved);
        AX::setFrame(windows_, *window, target);
        return;
    }
    remember(*window, frame);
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

SnappingFeature::MenuState SnappingFeature::menuState() const {
    MenuState state;
    for (const ShortcutBinding& binding : shortcuts_.catalogue()) {
        if (binding.key != kUndoLayoutKey) continue;
        if (const auto shortcut = shortcuts_.shortcut(binding))
            state.undoLayoutShortcut = shortcut->display();
    }
    return state;
}

StatusMenuEntries SnappingFeature::menuEntries(const MenuState& state) {
    StatusMenuEntries layouts;
    for (const auto& layout : state.layouts)
        layouts.push_back(StatusMenuEntry::unavailable(
            layout.shortcut ? layout.name + QStringLiteral("   ") + *layout.shortcut : layout.name));
    if (!state.layouts.empty()) layouts.push_back(StatusMenuEntry::separator());
    if (state.canUndoLayout) {
        // The undo slot can be rebound: show the shortcut in force, as the layouts above do.
        QString title = T("Undo the last layout");
        if (state.undoLayoutShortcut) title += QStringLiteral("   ") + *state.undoLayoutShortcut;
        layouts.push_back(StatusMenuEntry::unavailable(title));
    }
    layouts.push_back(StatusMenuEntry::unavailable(T("Save the current layout…")));
    return {StatusMenuEntry::submenu(T("Window layouts"), std::move(layouts))};
}

std::vector<StatusMenuSection> SnappingFeature::statusMenuSections() {
    if (!isEnabled()) return {};
    return {{StatusMenuSection::Band::arrangement, menuEntries(menuState())}};
}

StatusMenuEntries SnappingFeature::ownStatusMenu() {
    StatusMenuEntries entries{StatusMenuEntry::separator()};
    for (StatusMenuEntry& entry : menuEntries(menuState()))
        entries.push_back(std::move(entry));
    return entries;
}

} // namespace kuvo
