#pragma once

#include <QRegion>
#include <QSizeF>
#include <QWidget>

namespace kuvo {

// The onboarding card: black, exactly `size`, square at the top and rounded by 24 at the bottom, with
// its content padded 24 at the sides, 20 above and 24 below, always in the dark look.
class KuvoOnboardingPanelChrome : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidePadding = 24;
    static constexpr int topPadding = 20;
    static constexpr int bottomPadding = 24;
    static constexpr double bottomRadius = 24;

    // The chrome takes over `content`.
    KuvoOnboardingPanelChrome(QSizeF size, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // The card's outline, for a window that cannot be see-through without a compositor.
    static QRegion shape(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
};

} // namespace kuvo
