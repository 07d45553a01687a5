#pragma once

#include "KuvoKit/KuvoColor.h"

#include <QWidget>

namespace kuvo {

// The page background. X11 offers no blur behind windows, so it is a plain fill of the sidebar colour
// for the current look, resolved on every paint.
class VisualEffectView : public QWidget {
    Q_OBJECT
public:
    explicit VisualEffectView(QWidget* parent = nullptr);

    static const KuvoAdaptiveColor& fill();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kuvo
