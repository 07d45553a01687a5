#pragma once

#include "Features/WindowSwitcher/SwitcherHoverGate.h"
#include "Features/WindowSwitcher/SwitcherWindow.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <map>
#include <vector>

namespace kuvo {

// What the switcher's grid shows. The shown windows, the selection, the columns, the previews and the
// query are published through `changed` (the selection also through `selectionChanged`); the rest are
// plain values the controller and the views share.
class SwitcherModel : public QObject {
    Q_OBJECT
public:
    static constexpr double spacing = 8;
    static constexpr double padding = 16;

    using QObject::QObject;

    const std::vector<SwitcherWindow>& windows() const { return windows_; }
    void setWindows(std::vector<SwitcherWindow> windows);
    int selection() const { return selection_; }
    void setSelection(int selection);
    int columns() const { return columns_; }
    void setColumns(int columns);
    const std::map<WindowId, QImage>& thumbnails() const { return thumbnails_; }
    void setThumbnails(std::map<WindowId, QImage> thumbnails);
    const QString& filter() const { return filter_; }
    void setFilter(const QString& filter);

    std::vector<SwitcherWindow> allWindows;
    SwitcherHoverGate hoverGate;
    std::map<int, QRectF> cellFrames; // written by the views, in the panel's top-left coordinates
    bool showThumbnails = true;
    QSizeF itemSize{210, 168};

Q_SIGNALS:
    void changed();
    void selectionChanged(int selection);

private:
    std::vector<SwitcherWindow> windows_;
    int selection_ = 0;
    int columns_ = 1;
    std::map<WindowId, QImage> thumbnails_;
    QString filter_;
};

} // namespace kuvo
