#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace kuvo {

class Displays;
class FloatingPanels;
struct DisplayInfo;

// Hangs the first-run introduction from the top edge of the preferred screen: one frameless, focusable,
// always-on-top window at a time, holding its content in the onboarding chrome. With `floating` the window is
// one of our floating panels, kept over an island drawn at the top edge.
class KuvoOnboardingPanelController {
public:
    // The window's name, so tests and scripts tell it from our other unmanaged windows.
    static constexpr const char* title = "Kuvo Control welcome";
    // Where a panel goes when there is no screen at all.
    static constexpr QRectF fallbackFrame{0, 0, 1440, 900};

    explicit KuvoOnboardingPanelController(Displays& displays, FloatingPanels* floating = nullptr);
    ~KuvoOnboardingPanelController();

    // Replaces any panel with a new one showing `content()` in the chrome at `size`, then focuses it.
    void show(QSizeF size, const std::function<QWidget*()>& content);
    void close();
    bool isVisible() const;
    // The window, while there is one.
    QWidget* panel() const { return panel_.get(); }

    // Top edge on the frame's top edge, centred; in bottom-left coordinates.
    static QPointF origin(QSizeF size, const QRectF& frame);
    // No screen has a camera housing here, so it is the primary screen, else the first, else none.
    static std::optional<DisplayInfo> preferredScreen(const Displays& displays);
    // The panel's rectangle in bottom-left coordinates.
    QRectF frameFor(QSizeF size) const;

private:
    Displays& displays_;
    FloatingPanels* floating_;
    std::unique_ptr<QWidget> panel_;
};

} // namespace kuvo
