#pragma once

#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace kuvo {

// The floating status panel of a scrolling capture: what to do, the pixels covered so far or that tracking
// was lost, and Done. It never takes the keyboard from the program being scrolled.
class ScrollingHud : public QWidget {
    Q_OBJECT
public:
    static constexpr double minimumWidth = 420;
    // Points between the panel and the area.
    static constexpr double spacing = 10;

    explicit ScrollingHud(std::function<void()> onDone, QWidget* parent = nullptr);

    void setStatus(int pixels, bool lost);
    QString statusText() const;
    QPushButton* doneButton() const { return done_; }
    // The panel's size: its content's, at least `minimumWidth` wide.
    QSizeF panelSize() const;

    // Where a panel of `size` goes for `area` on a screen whose usable part is `visible` (global
    // bottom-left points): below the area, else above it, else beside it, where it stays out of the
    // picture; with no room around the area, at the top of the usable part, over the area.
    static QRectF placement(const QRectF& area, const QSizeF& size, const QRectF& visible);
    // The part of `area` a panel at `panel` leaves in view: all of it, or what lies below a panel over its
    // top, so that the panel is not in the picture.
    static QRectF uncovered(const QRectF& area, const QRectF& panel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* status_ = nullptr;
    QPushButton* done_ = nullptr;
};

} // namespace kuvo
