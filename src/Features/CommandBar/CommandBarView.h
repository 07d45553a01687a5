#pragma once

#include "Core/Command.h"

#include <QImage>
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

    // What the query line shows: the query, an input method's composition after it, the cursor and the
    // selected part (positions in the query).
    struct QueryLine {
        QString query;
        QString marked;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;

        bool operator==(const QueryLine&) const = default;
    };

    // The picture a row shows for its command, or a null one for its symbol.
    using Icon = std::function<QImage(const Command&)>;

    CommandBarView(QueryLine line, std::vector<Command> results, int selection,
                   std::function<void(int)> onRun, Icon icon = {}, QWidget* parent = nullptr);

    // The height of the list below the query line for a number of results.
    static int listHeight(int results, bool queryEmpty);
    // The list's scroll offset that shows the selected row with the least movement from the top.
    int scrollOffset() const { return scroll_; }
    const QueryLine& line() const { return line_; }
    // The row at a point of this view, if any.
    std::optional<int> rowAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int viewport() const;
    void paintRow(QPainter& painter, const Command& command, const QRect& rect, bool selected) const;

    void paintQuery(QPainter& painter, int left) const;

    QueryLine line_;
    std::vector<Command> results_;
    int selection_;
    std::function<void(int)> onRun_;
    Icon icon_;
    int scroll_ = 0;
};

} // namespace kuvo
