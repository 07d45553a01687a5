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
    // Wraps onto `lines` lines at most: a longer text ends the last one with "…" instead of being
    // clipped through the middle of a line. The whole text stays in `fullText`.
    void setLineLimit(int lines);
    QString fullText() const { return full_.isEmpty() ? text() : full_; }
    void setColor(const KuvoAdaptiveColor& color);

    // The start of `text` that `lines` lines of `width` hold, the last one elided when text is left over.
    static QString fitted(const QString& text, const QFont& font, int width, int lines);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColor();
    void fit();

    KuvoAdaptiveColor color_;
    int lineLimit_ = 0;
    QString full_;
};

} // namespace kuvo
