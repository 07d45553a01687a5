#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace kuvo {

// The status menu drawn as an open menu panel in the look of its palette, one item highlighted: the last of
// the notch pictures.
class MenuSnapshotView : public QWidget {
    Q_OBJECT
public:
    struct Line {
        enum class Kind { header, item, separator };
        Kind kind = Kind::item;
        QString title;
        bool submenu = false;
        bool checked = false;
        bool enabled = true;
        QString keys;
    };

    static constexpr int width = 380;
    static constexpr int headerHeight = 20;
    static constexpr int itemHeight = 22;
    static constexpr int separatorHeight = 11;

    MenuSnapshotView(std::vector<Line> lines, QString highlighted, QWidget* parent = nullptr);

    // 380 wide; 72 high plus every line.
    static QSize pictureSize(const std::vector<Line>& lines);
    static int lineHeight(const Line& line);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Line> lines_;
    QString highlighted_;
};

} // namespace kuvo
