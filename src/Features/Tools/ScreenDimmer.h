#pragma once

#include <QMetaObject>
#include <QObject>
#include <memory>
#include <vector>

class QWidget;

namespace kuvo {

class DisplayGamma;
class Displays;
class FloatingPanels;

// Darkens every screen below the lowest backlight without touching the hardware. With a compositing
// manager it lays a black, click-through veil over each screen at the level's opacity; without one a
// veil could only be solid, so the screens' colour ramps are scaled by 1 − level instead.
class ScreenDimmer : public QObject {
    Q_OBJECT
public:
    static constexpr double maxLevel = 0.8;
    static constexpr double offBelow = 0.001;

    ScreenDimmer(Displays& displays, FloatingPanels& panels, DisplayGamma& gamma, QObject* parent = nullptr);
    ~ScreenDimmer() override;

    // Clamps to 0…0.8 and dims by it; at 0.001 or less everything is torn down.
    void apply(double level);
    double level() const { return level_; }
    bool isOn() const { return on_; }
    // The veils, one per screen in the screens' order; none when the ramps do the dimming.
    const std::vector<std::unique_ptr<QWidget>>& windows() const { return windows_; }

    // Covers the current screens and follows their changes.
    void build();
    // Takes the veils (or the ramps' dimming) away; without `keepingLevel` also stops following the
    // screens and sets the level to 0.
    void teardown(bool keepingLevel);

private:
    void setAlpha(double alpha);
    void screensChanged();

    Displays& displays_;
    FloatingPanels& panels_;
    DisplayGamma& gamma_;
    double level_ = 0;
    bool on_ = false;
    std::vector<std::unique_ptr<QWidget>> windows_;
    QMetaObject::Connection observer_;
};

} // namespace kuvo
