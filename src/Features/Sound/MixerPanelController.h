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
// module's and the mixer's changes. The panel and its view are made ahead of an opening, kept in step with
// the mixer's rows while hidden, so an opening only shows them; every opening has a new view.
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
    // Makes the panel and the next opening's view now, off the shortcut's path.
    void prepare();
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
    // The panel, and a view for the next opening with its window, styles, layout and pixel buffer.
    void makeReady();

    SoundFeature& sound_;
    Displays& displays_;
    FloatingPanels& floating_;
    QPointer<KeyablePanel> panel_;
    QPointer<MixerView> view_;
    WatchCount::Token watch_;
    QMetaObject::Connection soundChanged_, appsChanged_;
    bool viewReady_ = false; // `view_` is the next opening's
    bool filtering_ = false;
};

} // namespace kuvo
