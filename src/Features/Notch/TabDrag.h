#pragma once

#include "Features/Notch/NotchTab.h"

#include <QPointF>
#include <QRectF>
#include <map>
#include <optional>

namespace kuvo {

class NotchModel;

// Dragging a tab button along the open panel's control bar. A press on a button makes it the candidate;
// a movement of more than 6 points drags it; the release proposes the order with the tab where the
// nearest button centre is, through the model's `onReorder`. A press that never moves that far is a
// plain click and reaches the view untouched.
class TabDrag {
public:
    enum class Phase { press, drag, release, other };

    struct Candidate {
        NotchTab tab;
        double startX;
    };

    // `windowPoint` is in the panel's window coordinates (origin bottom left) and `panelHeight` the
    // panel's height. True when the event belongs to the drag and is consumed; false lets it through.
    bool handle(Phase phase, QPointF windowPoint, double panelHeight, NotchModel& model);

    const std::optional<Candidate>& candidate() const { return candidate_; }

    // The visible tab whose button centre is nearest to `x`; on a tie the earlier one.
    static std::optional<NotchTab> dropTarget(double x, const NotchTabOrder& visible,
                                              const std::map<NotchTab, QRectF>& frames);

    static constexpr double dragThreshold = 6;

private:
    void drop(double x, NotchModel& model);

    std::optional<Candidate> candidate_;
};

} // namespace kuvo
