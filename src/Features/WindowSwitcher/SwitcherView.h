#pragma once

#include <QWidget>
#include <functional>
#include <vector>

namespace kuvo {

class SwitcherItem;
class SwitcherModel;

// The switcher panel's content: the search header, then the grid of windows or, when nothing matches,
// the empty state. It shows the model, reports where its cells are (in its own top-left coordinates, the
// hover gate's) and hands clicks on.
class SwitcherView : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 26;

    SwitcherView(SwitcherModel& model, std::function<void(int)> onClick, QWidget* parent = nullptr);

    const std::vector<SwitcherItem*>& items() const { return items_; }
    // How far the grid is scrolled down, in points.
    int scrollOffset() const { return scrollOffset_; }
    // Translucent over a compositing manager, opaque without one (what is clear would show black).
    void setTranslucent(bool translucent);

Q_SIGNALS:
    // After each time the panel was drawn.
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void modelChanged();
    void rebuildItems();
    void layoutItems();
    void reportCellFrames();
    void scrollToSelection();
    void scrollTo(int offset);

    SwitcherModel& model_;
    std::function<void(int)> onClick_;
    QWidget* clip_; // the grid's window below the header; the cells move inside it as it scrolls
    QWidget* cells_;
    std::vector<SwitcherItem*> items_;
    int scrollOffset_ = 0;
    bool translucent_ = true;
};

} // namespace kuvo
