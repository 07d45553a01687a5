/*
 * Turns press, move and release events over the panel's control bar into a tab drag. A press
 * stores a candidate, a long enough move marks that tab as dragged in the model, and the release
 * works out the drop, asks TabReorder for the new order and offers it through `onReorder`. The
 * candidate is kept here, while the dragged tab and its offset are kept in the model for the view
 * to follow.
 */
#include "Features/Notch/TabDrag.h"

#include "Features/Notch/NotchModel.h"
#include "Features/Notch/TabReorder.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kuvo {

namespace {
// Half-open, as adjacent buttons share an edge.
bool contains(const QRectF& frame, QPointF point) {
    return point.x() >= frame.x() && point.x() < frame.x() + frame.width() && point.y() >= frame.y() &&
           point.y() < frame.y() + frame.height();
}

// The ordered tabs that the view laid out.
NotchTabOrder visibleTabs(const NotchModel& model) {
    // Keeps the sequence of `tabOrder`, so an index here counts places among the shown tabs, and
    // looking up their frames with `at` cannot fail.
    NotchTabOrder visible;
    std::ranges::copy_if(model.tabOrder(), std::back_inserter(visible),
                         [&](NotchTab tab) { return model.tabFrames.contains(tab); });
    return visible;
}

std::optional<std::ptrdiff_t> placeOf(NotchTab tab, const NotchTabOrder& order) {
    const auto it = std::ranges::find(order, tab);
    if (it == order.end()) return std::nullopt;
    return it - order.begin();
}
} // namespace

bool TabDrag::handle(Phase phase, QPointF windowPoint, double panelHeight, NotchModel& model) {
    switch (phase) {
    case Phase::press: {
        // The frames are laid out from the top.
        const QPointF point(windowPoint.x(), panelHeight - windowPoint.y());
        const auto visible = visibleTabs(model);
        const auto hit = std::ranges::find_if(
            visible, [&](NotchTab tab) { return contains(model.tabFrames.at(tab), point); });
        // A press beside the buttons also drops whatever candidate an earlier press left.
        candidate_.reset();
        if (hit != visible.end()) candidate_ = Candidate{*hit, windowPoint.x()};
        return false;
    }
    case Phase::drag: {
        if (!candidate_) return false;
        const double dx = windowPoint.x() - candidate_->startX;
        // The threshold counts only until the drag starts: 6 points is still a click, 6.5 drags,
        // and moving back to 2 afterwards goes on dragging.
        if (!model.draggingTab() && std::abs(dx) <= dragThreshold) return false;
        if (model.draggingTab() != candidate_->tab) model.setDraggingTab(candidate_->tab);
        model.setTabDragOffset(dx);
        return true;
    }
    case Phase::release:
        if (!candidate_ || !model.draggingTab()) {
            candidate_.reset();
            return false;
        }
        drop(windowPoint.x(), model);
        candidate_.reset();
        return true;
    case Phase::other:
        break;
    }
    return false;
}

void TabDrag::drop(double x, NotchModel& model) {
    const NotchTab dragged = *model.draggingTab();
    const auto visible = visibleTabs(model);
    const auto target = dropTarget(x, visible, model.tabFrames);
    const auto from = placeOf(dragged, visible);
    const auto to = target ? placeOf(*target, visible) : std::nullopt;
    // Cleared ahead of the early return, so a drop that changes nothing still ends the drag, and
    // `onReorder` runs with no drag under way.
    model.setDraggingTab(std::nullopt);
    model.setTabDragOffset(0);
    if (!from || !to || *from == *to) return;
    const std::set<NotchTab> shown(visible.begin(), visible.end());
    // With A, B and C shown and A dropped on C, the places are 0 and 2, so A moves by 2.
    const auto proposed = TabReorder::move(dragged, static_cast<int>(*to - *from), model.tabOrder(), shown);
    if (proposed != model.tabOrder() && model.onReorder) model.onReorder(proposed);
}

std::optional<NotchTab> TabDrag::dropTarget(double x, const NotchTabOrder& visible,
                                            const std::map<NotchTab, QRectF>& frames) {
    std::optional<NotchTab> best;
    double bestDistance = 0;
    for (const NotchTab tab : visible) {
        const auto frame = frames.find(tab);
        if (frame == frames.end()) continue;
        const double distance = std::abs(frame->second.center().x() - x);
        // The strict comparison keeps the earlier tab on a tie: centres at 20 and 60 with `x` at
        // 40 give the first.
        if (!best || distance < bestDistance) {
            best = tab;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace kuvo
