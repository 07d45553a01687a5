#pragma once

#include "KuvoKit/KuvoColor.h"

#include <QLabel>

namespace kuvo {

// A text in a kit colour that follows the look of the window it sits in.
class KuvoLabel : public QLabel {
    Q_OBJECT
public:
    KuvoLabel(const QString& text, const KuvoAdaptiveColor& color, const QFont& font,
              QWidget* parent = nullptr);

    // Wraps onto as many lines as it needs and is never compressed vertically.
    void setWrapping(bool wrap);
    void setColor(const KuvoAdaptiveColor& color);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    KuvoAdaptiveColor color_;
};

} // namespace kuvo
