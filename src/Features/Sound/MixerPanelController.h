#pragma once

#include "Features/Sound/MixerView.h"
#include "KuvoKit/KeyablePanel.h"
#include "KuvoKit/WatchCount.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <cstddef>

namespace kuvo {

class Displays;
class FloatingPanels;
class SoundFeature;

// The floating volume mixer at the top right of the primary screen. It takes the keyboard so Escape can
// close it; clicking elsewhere leaves it up. While shown it holds one watch on the mixer and follows the
// module's and the mixer's changes. The panel is made on the first show and kept.
class MixerPanelController : public QObject {
    Q_OBJECT
public:
    static constexpr double width = 380;
    static constexpr double emptyHeight = 148;
    static constexpr double rowHeight = 52;
    static constexpr double chrome = 96;
    static constexpr std::size_t rowsShown = 8;
    static constexpr double rightMargin = 16;
    static constexpr double topMargin = 8;

    MixerPanelController(SoundFeature& sound, Displays& displays, FloatingPanels& floating,
                         QObject* parent = nullptr);
    ~MixerPanelController() override;

    void show();
    void hide();
    bool isVisible() const;
    KeyablePanel* panel() const { return panel_; }
    MixerView* view() const { return view_; }

    static double height(std::size_t rows);
    // In bottom-left coordinates, on a screen with this visible frame.
    static QRectF frame(std::size_t rows, const QRectF& visibleFrame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void place();

    SoundFeature& sound_;
    Displays& displays_;
    FloatingPanels& floating_;
    QPointer<KeyablePanel> panel_;
    QPointer<MixerView> view_;
    WatchCount::Token watch_;
    QMetaObject::Connection soundChanged_, appsChanged_;
    bool filtering_ = false;
};

} // namespace kuvo
