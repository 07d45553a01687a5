#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

class QMenu;

namespace kuvo {

class AirDropPresenter;
class NotchModel;
class ShelfStore;
class Workspace;

// What the tray tab acts through.
struct TrayTabServices {
    ShelfStore& store;
    AirDropPresenter& airDrop;
    Workspace& workspace;
    std::function<std::chrono::system_clock::time_point()> now;
    // Shows the preview window on `urls`, starting at `selected`.
    std::function<void(const QList<QUrl>& urls, const QUrl& selected)> preview;
    // The file picker: (message, prompt, completion with the chosen paths).
    std::function<void(const QString&, const QString&, std::function<void(const QStringList&)>)> choose;
};

// The notch's tray tab: the files kept in the tray, each opened, previewed, shown in the file manager,
// sent, removed or dragged out into another application, a plus button and, when the tray is empty, one
// dashed button to add files; beside it the AirDrop zone, which takes files dropped on it. Both zones
// light up from the notch model's drop-zone state.
class TrayTab : public QWidget {
    Q_OBJECT
public:
    static constexpr double airDropWidth = 118;
    static constexpr double spacing = 12;
    static constexpr double itemSize = 34;
    static constexpr double itemWidth = 62;
    static constexpr double itemSpacing = 10;

    TrayTab(NotchModel& model, TrayTabServices services, QWidget* parent = nullptr);

    // In the tab's coordinates.
    QRectF trayZone() const;
    QRectF airDropZone() const;
    // The items as laid out (scrolled), then the plus button; none while the tray is empty.
    QRectF itemRect(int index) const;
    QRectF plusRect() const;
    // The menu of an item, for the context menu and for tests.
    QMenu* menuFor(const QUrl& url, QWidget* parent);
    // The click actions.
    void addThroughPicker();
    void sendThroughPicker();
    void previewItem(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::optional<int> itemAt(const QPointF& point) const;
    double contentWidth() const;
    void paintEmptyTray(QPainter& painter, bool lit);
    void paintItems(QPainter& painter, bool lit);
    void paintAirDrop(QPainter& painter, bool lit);
    void startDrag(int index);

    NotchModel& model_;
    TrayTabServices services_;
    double scroll_ = 0;
    std::optional<QPointF> pressAt_;
    std::optional<int> pressedItem_;
    // A single click previews once no second click follows.
    QTimer clickTimer_;
    std::optional<QUrl> clicked_;
};

} // namespace kuvo
