#pragma once

#include "Features/Notch/PeekInfo.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

namespace kuvo {

class LevelBar;
class NotchModel;
class NotchView;
class PilwickView;

// The row of a notice under the closed notch: mascot, tint dot, symbol, title, subtitle and level, each
// only when the notice has it, centred in the widened shape below a strip the notch's height.
class NotchPeekRow : public QWidget {
    Q_OBJECT
public:
    static constexpr double spacing = 6;
    static constexpr double mascotSize = 13;
    static constexpr double dotDiameter = 14;
    static constexpr QSizeF barSize{96, 5};
    static constexpr double percentWidth = 24;

    // One part of the row and its width.
    enum class Part { mascot, dot, symbol, title, subtitle, bar, percent };
    struct Slot {
        Part part;
        double x;
        double width;
    };

    // A child of `view`, covering its shape; shown while the panel is closed with a notice.
    NotchPeekRow(NotchModel& model, NotchView& view);

    // The parts of `info`, laid out left to right from x 0.
    static std::vector<Slot> slots(const PeekInfo& info, bool mascotAllowed);
    // The percentage as the row writes it: 0.5 → "50", 1.2 → "120".
    static QString percentText(double level);

    const std::optional<PeekInfo>& shown() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void place();
    bool mascotAllowed() const;
    QRectF rowRect() const;

    NotchModel& model_;
    NotchView& view_;
    std::optional<PeekInfo> shown_;
    PilwickView* mascot_ = nullptr;
    LevelBar* bar_ = nullptr;
};

} // namespace kuvo
