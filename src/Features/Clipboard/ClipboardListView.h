#pragma once

#include <QWidget>

class QScrollArea;

namespace kuvo {

class ClipboardPanelController;
class ClipboardRowsView;

// The history panel's content: the search header with the key hint, then the entries or an empty state,
// on a rounded background. It follows the controller and keeps no state of its own; the pointer chooses
// (click) and selects (hover) rows.
class ClipboardListView : public QWidget {
    Q_OBJECT
public:
    static constexpr double radius = 20;
    static constexpr int headerHeight = 42;

    explicit ClipboardListView(ClipboardPanelController& controller, QWidget* parent = nullptr);

    // Scrolls by the least amount that shows row `index`.
    void scrollTo(int index);
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    ClipboardPanelController& controller_;
    QScrollArea* scroll_;
    ClipboardRowsView* rows_;
};

} // namespace kuvo
