#pragma once

#include "Features/Notch/PeekInfo.h"
#include "KuvoKit/KuvoTween.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

namespace kuvo {

class LevelBar;
class NotchModel;
class NotchView;
class PilwickView;

// The row of a notice under the closed notch: mascot, tint dot, symbol, title, subtitle and level, each
// only when the notice has it, centred in the widened shape below a strip the notch's height. The row fades
// in and out along the curve its notice comes and goes with; the mascot grows in, a new symbol and a new
// percentage take the place of the old ones.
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

    // The notice drawn, also while it fades out.
    const std::optional<PeekInfo>& shown() const { return shown_; }
    // The row's opacity, the mascot's presence and how far a new symbol and a new percentage have come in.
    double opacity() const;
    double mascotPresence() const;
    double symbolProgress() const;
    double percentProgress() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void place();
    void frame();
    void startFrames();
    std::chrono::steady_clock::time_point now() const;
    bool mascotAllowed() const;
    QRectF rowRect() const;

    NotchModel& model_;
    NotchView& view_;
    std::optional<PeekInfo> shown_;
    bool leaving_ = false;
    KuvoTween fade_;
    KuvoTween mascotIn_;
    KuvoTween symbolIn_{1};
    KuvoTween percentIn_{1};
    std::optional<PeekInfo> previous_;
    QTimer frames_;
    PilwickView* mascot_ = nullptr;
    LevelBar* bar_ = nullptr;
};

} // namespace kuvo
