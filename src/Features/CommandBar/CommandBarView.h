#pragma once

#include "Core/Command.h"

#include <QWidget>
#include <functional>
#include <vector>

namespace kuvo {

// The content of the command bar's panel, built afresh from the panel's state on every change: the query
// line above the result list, or "Nothing matches". Keys never reach it; a click on a row is the one thing
// it reports, with the row's index.
class CommandBarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 560;
    static constexpr double cornerRadius = 14;
    static constexpr int queryLineHeight = 60;
    static constexpr int headerHeight = 62; // the query line and its divider
    static constexpr int rowHeight = 46;
    static constexpr int listPadding = 4;
    static constexpr int visibleRows = 8;
    static constexpr int noMatchHeight = 44;

    CommandBarView(QString query, QString marked, std::vector<Command> results, int selection,
                   std::function<void(int)> onRun, QWidget* parent = nullptr);

    // The height of the list below the query line for a number of results.
    static int listHeight(int results, bool queryEmpty);
    // The list's scroll offset that shows the selected row with the least movement from the top.
    int scrollOffset() const { return scroll_; }
    // The row at a point of this view, if any.
    std::optional<int> rowAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int viewport() const;
    void paintRow(QPainter& painter, const Command& command, const QRect& rect, bool selected) const;

    QString query_;
    QString marked_;
    std::vector<Command> results_;
    int selection_;
    std::function<void(int)> onRun_;
    int scroll_ = 0;
};

} // namespace kuvo
