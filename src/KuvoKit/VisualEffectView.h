#pragma once

#include "KuvoKit/KuvoColor.h"

#include <QWidget>

namespace kuvo {

// The page background: the sidebar colour of the current look, resolved on every paint. In a window with
// an alpha channel (where a compositing manager runs) it is a translucent tint of that colour, more see-
// through in the light look than in the dark one; X11 offers no blur behind windows, so none is drawn.
class VisualEffectView : public QWidget {
    Q_OBJECT
public:
    explicit VisualEffectView(QWidget* parent = nullptr);

    static const KuvoAdaptiveColor& fill();
    // The translucent tint for the look `widget` shows.
    static QColor tint(const QWidget* widget);
    void setTranslucent(bool translucent);
    bool isTranslucent() const { return translucent_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool translucent_ = false;
};

} // namespace kuvo
