/*
 * Draws the tray and its AirDrop zone and turns mouse input into actions on the store, the
 * workspace, the picker and the preview. The layout is computed from the store's entries and the
 * scroll offset on each call, so painting, hit testing and tooltips share the same rectangles. A
 * press records where it began; a move turns it into a drag and a release into a click. A click on
 * an item waits for the double-click interval before it previews, so that a double click can open
 * the file instead. Changes in the store or in the model's drop zone trigger a repaint.
 */
#include "Features/Notch/Tray/TrayTab.h"

#include "Features/Notch/NotchColors.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/Tray/AirDropPresenter.h"
#include "Features/Notch/Tray/ShelfStore.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"
#include "Platform/Workspace.h"
#include "Support/Text.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>

namespace kuvo {

namespace {

constexpr double kTrayPadding = 8;
constexpr double kTrayRadius = 12;

// The dashed outline of the drop buttons, inside the border.
void trayDashedOutline(QPainter& painter, const QRectF& rect, const QColor& color) {
    // The dash pattern counts in pen widths, so with a width of 1 it draws 5 pixels and skips 4.
    // Flat caps keep the dashes from growing into the gaps.
    QPen pen(color, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({5, 4});
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so moving the path in by half the pen width keeps the whole
    // line within the rectangle.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kTrayRadius, kTrayRadius);
}

QColor trayBlueZone(double opacity) {
    return QColor::fromRgbF(0.2f, 0.45f, 1.0f, static_cast<float>(opacity));
}

QColor trayAccentAt(double opacity) {
    QColor color = KuvoTheme::accentBright();
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace

TrayTab::TrayTab(NotchModel& model, TrayTabServices services, QWidget* parent)
    : QWidget(parent), model_(model), services_(std::move(services)) {
    setMouseTracking(true);
    clickTimer_.setSingleShot(true);
    clickTimer_.setInterval(QApplication::doubleClickInterval());
    // Runs only when no double click stopped the timer. The URL is taken out of clicked_ before
    // the preview starts, so one click previews once.
    connect(&clickTimer_, &QTimer::timeout, this, [this] {
        if (const auto url = std::exchange(clicked_, std::nullopt)) previewItem(*url);
    });
    connect(&services_.store, &ShelfStore::entriesChanged, this, qOverload<>(&QWidget::update));
    connect(&model_, &NotchModel::dropZoneChanged, this, qOverload<>(&QWidget::update));
}

// Pruning on each show keeps files that have gone away from being listed; if the list changes, the
// store's signal repaints the tab.
void TrayTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    services_.store.prune(services_.now());
}

// Takes the full width without a sharing service, otherwise what the AirDrop zone and the gap
// leave: a tab 600 wide gives 600 - 118 - 12 = 470. The width stops at zero in a very narrow tab.
QRectF TrayTab::trayZone() const {
    if (!services_.airDrop.isAvailable()) return QRectF(0, 0, width(), height());
    return QRectF(0, 0, std::max(0.0, width() - airDropWidth - spacing), height());
}

QRectF TrayTab::airDropZone() const {
    // Empty without a sharing service: nothing is drawn there and every drop stays in the tray.
    if (!services_.airDrop.isAvailable()) return {};
    return QRectF(width() - airDropWidth, 0, airDropWidth, height());
}

// The width the row needs unscrolled: padding on both sides, one step per item and the plus
// button. Three entries take 16 + 3 * 72 + 34 = 266.
double TrayTab::contentWidth() const {
    const auto count = static_cast<double>(services_.store.entries().size());
    return kTrayPadding * 2 + count * (itemWidth + itemSpacing) + itemSize;
}

// Steps by item width plus gap and shifts left by the scroll offset: unscrolled, index 2 starts at
// 8 + 2 * 72 = 152. The height holds the icon, a gap of 3 and a name line of 12. The index is not
// checked, which plusRect() uses to ask for the place after the last item.
QRectF TrayTab::itemRect(int index) const {
    const QRectF zone = trayZone();
    const double height = itemSize + 3 + 12;
    return QRectF(zone.left() + kTrayPadding + index * (itemWidth + itemSpacing) - scroll_,
                  zone.center().y() - height / 2, itemWidth, height);
}

// Sits where the next item would go, so it scrolls along with the row.
QRectF TrayTab::plusRect() const {
    if (services_.store.entries().empty()) return {};
    const QRectF after = itemRect(static_cast<int>(services_.store.entries().size()));
    return QRectF(after.left(), trayZone().center().y() - itemSize / 2, itemSize, itemSize);
}

std::optional<int> TrayTab::itemAt(const QPointF& point) const {
    // Items scrolled out of the zone still have rectangles, which may lie under the AirDrop zone,
    // so points outside the tray are turned away first.
    if (!trayZone().contains(point)) return std::nullopt;
    for (int i = 0; i < static_cast<int>(services_.store.entries().size()); ++i)
        if (itemRect(i).contains(point)) return i;
    return std::nullopt;
}

void TrayTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const NotchDropZone zone = model_.dropZone();
    if (services_.store.entries().empty())
        paintEmptyTray(painter, zone == NotchDropZone::shelf);
    else
        paintItems(painter, zone == NotchDropZone::shelf);
    if (services_.airDrop.isAvailable()) paintAirDrop(painter, zone == NotchDropZone::airdrop);
}

// Centres the symbol, a gap of 5 and the text as one block. With a zone 100 high and text 28 high
// the block is 54, so it starts 23 below the top.
void TrayTab::paintEmptyTray(QPainter& painter, bool lit) {
    const QRectF zone = trayZone();
    trayDashedOutline(painter, zone, NotchColors::white(lit ? 0.6 : 0.22));
    const QColor ink = NotchColors::white(lit ? 0.9 : 0.45);
    const QFont font = kuvoFont(10.5);
    const QString text = T("Drop files here or click\nto choose them");
    // Measured with the same font and line break as the drawing below, so the block's height
    // matches what is painted.
    const QRectF textBox = QFontMetricsF(font).boundingRect(zone, Qt::AlignCenter, text);
    constexpr double symbol = 21; // a 17-point symbol's box
    const double top = zone.center().y() - (symbol + 5 + textBox.height()) / 2;
    Symbols::paint(painter, QRectF(zone.center().x() - symbol / 2, top, symbol, symbol),
                   QStringLiteral("tray.and.arrow.down"), ink);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(zone.left(), top + symbol + 5, zone.width(), textBox.height()), Qt::AlignHCenter,
                     text);
}

void TrayTab::paintItems(QPainter& painter, bool lit) {
    const QRectF zone = trayZone();
    painter.setPen(Qt::NoPen);
    painter.setBrush(NotchColors::white(lit ? 0.1 : 0.05));
    painter.drawRoundedRect(zone, kTrayRadius, kTrayRadius);
    // The clip cuts scrolled items off at the rounded edge. It has to be undone by the restore at
    // the end, or the AirDrop zone painted next with the same painter would be cut away.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(zone, kTrayRadius, kTrayRadius);
    painter.setClipPath(clip);
    const QFont font = kuvoFont(9);
    const QFontMetricsF metrics(font);
    QFileIconProvider icons;
    const auto& entries = services_.store.entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const QRectF item = itemRect(i);
        const QFileInfo info(entries[std::size_t(i)].path);
        const QRectF iconRect(item.center().x() - itemSize / 2, item.top(), itemSize, itemSize);
        icons.icon(info).paint(&painter, iconRect.toRect());
        painter.setFont(font);
        painter.setPen(NotchColors::white(0.7));
        painter.drawText(QRectF(item.left(), iconRect.bottom() + 3, item.width(), 12),
                         Qt::AlignHCenter | Qt::TextSingleLine,
                         metrics.elidedText(info.fileName(), Qt::ElideRight, itemWidth));
    }
    const QRectF plus = plusRect();
    // The loop left a text pen set, which would outline the circle.
    painter.setPen(Qt::NoPen);
    painter.setBrush(NotchColors::white(0.12));
    painter.drawEllipse(plus);
    // Ten off each side of the 34-wide button leaves a symbol 14 wide.
    Symbols::paint(painter, plus.adjusted(10, 10, -10, -10), QStringLiteral("plus"), NotchColors::white(0.7));
    painter.restore();
}

// Stacks symbol, title and hint with gaps of 6, centred as one block; y moves down past each part
// as it is drawn.
void TrayTab::paintAirDrop(QPainter& painter, bool lit) {
    const QRectF zone = airDropZone();
    painter.setPen(Qt::NoPen);
    painter.setBrush(trayBlueZone(lit ? 0.45 : 0.14));
    painter.drawRoundedRect(zone, kTrayRadius, kTrayRadius);
    trayDashedOutline(painter, zone, trayAccentAt(lit ? 0.9 : 0.4));
    const QColor ink = lit ? QColor(Qt::white) : KuvoTheme::accentBright();
    const QFont title = kuvoFont(11, QFont::DemiBold), hint = kuvoFont(9);
    const double titleHeight = QFontMetricsF(title).height(), hintHeight = QFontMetricsF(hint).height();
    constexpr double symbol = 27; // a 22-point symbol's box
    double y = zone.center().y() - (symbol + 6 + titleHeight + 6 + hintHeight) / 2;
    Symbols::paint(painter, QRectF(zone.center().x() - symbol / 2, y, symbol, symbol),
                   QStringLiteral("dot.radiowaves.left.and.right"), ink);
    y += symbol + 6;
    painter.setFont(title);
    painter.setPen(ink);
    painter.drawText(QRectF(zone.left(), y, zone.width(), titleHeight), Qt::AlignCenter,
                     QStringLiteral("AirDrop"));
    y += titleHeight + 6;
    QColor hintInk = ink;
    hintInk.setAlphaF(0.7f);
    painter.setFont(hint);
    painter.setPen(hintInk);
    painter.drawText(QRectF(zone.left(), y, zone.width(), hintHeight), Qt::AlignCenter,
                     T("drop here or click"));
}

// Does nothing without a picker. The completion holds the store and a copy of the clock function
// instead of the tab, so it still works if the tab is gone when the files are chosen; the store
// must outlive the picker. The time is read at that moment, not when the picker opens.
void TrayTab::addThroughPicker() {
    if (!services_.choose) return;
    services_.choose(T("Choose the files you want to keep at hand in the notch"), T("Add"),
                     [store = &services_.store, now = services_.now](const QStringList& paths) {
                         QList<QUrl> urls;
                         for (const QString& path : paths)
                             urls << QUrl::fromLocalFile(path);
                         store->add(urls, now());
                     });
}

// Like addThroughPicker(), the completion doesn't touch the tab, only the presenter, which must
// still exist when it runs.
void TrayTab::sendThroughPicker() {
    if (!services_.choose) return;
    services_.choose(T("Choose the files you want to send by AirDrop"), T("Send by AirDrop"),
                     [airDrop = &services_.airDrop](const QStringList& paths) {
                         QList<QUrl> urls;
                         for (const QString& path : paths)
                             urls << QUrl::fromLocalFile(path);
                         airDrop->send(urls);
                     });
}

// Asks the notch to collapse before the preview opens. The preview gets the whole tray, with the
// chosen file as its starting point.
void TrayTab::previewItem(const QUrl& url) {
    if (model_.onCollapseRequest) model_.onCollapseRequest();
    if (services_.preview) services_.preview(services_.store.urls(), url);
}

// Each action holds the URL rather than an index, so it still means the same file if the list
// changes while the menu is open. The tab is the context of the connections, so they end with it.
// The caller decides when the menu is deleted.
QMenu* TrayTab::menuFor(const QUrl& url, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->addAction(T("Open"), this, [this, url] { services_.workspace.openUrl(url); });
    menu->addAction(T("Preview"), this, [this, url] { previewItem(url); });
    menu->addAction(T("Show in Files"), this,
                    [this, url] { services_.workspace.revealFile(url.toLocalFile()); });
    if (services_.airDrop.isAvailable())
        menu->addAction(T("Send by AirDrop"), this, [this, url] { services_.airDrop.send({url}); });
    menu->addSeparator();
    menu->addAction(T("Remove from tray"), this, [this, url] { services_.store.remove(url); });
    menu->addAction(T("Empty tray"), this, [this] { services_.store.set({}); });
    return menu;
}

// Only the left button starts a click or drag. The item under the press is remembered, so that a
// drag takes that item even after the pointer has left it.
void TrayTab::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressAt_ = event->position();
    pressedItem_ = itemAt(event->position());
}

void TrayTab::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_ || !pressedItem_ || !(event->buttons() & Qt::LeftButton)) return;
    // Small movements stay part of a click until the platform's drag distance is reached.
    if ((event->position() - *pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    const int index = *pressedItem_;
    // Cleared before the drag starts, since the drag runs its own event loop: later moves can't
    // start a second one, and a release can't count as a click.
    pressAt_.reset();
    pressedItem_.reset();
    startDrag(index);
}

void TrayTab::startDrag(int index) {
    const auto urls = services_.store.urls();
    // The list may have shrunk since the press, so the index is checked again.
    if (index >= urls.size()) return;
    auto* data = new QMimeData;
    data->setUrls({urls[index]});
    // The drag takes ownership of the data, and Qt deletes the drag object when it is over.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(QFileIconProvider().icon(QFileInfo(urls[index].toLocalFile())).pixmap(int(itemSize)));
    // Copied out: the tray keeps its entry.
    drag->exec(Qt::CopyAction);
}

void TrayTab::mouseReleaseEvent(QMouseEvent* event) {
    // Without a recorded press this is the end of a drag or the second release of a double click,
    // and neither may act as a click.
    if (event->button() != Qt::LeftButton || !pressAt_) return;
    pressAt_.reset();
    const QPointF at = event->position();
    // Tested first, because a plus button scrolled to the right can reach into this zone. Without
    // a sharing service the zone is empty and contains no point.
    if (airDropZone().contains(at)) return sendThroughPicker();
    if (services_.store.entries().empty()) {
        if (trayZone().contains(at)) addThroughPicker();
        return;
    }
    if (plusRect().contains(at)) return addThroughPicker();
    // Counts as a click only when press and release hit the same item. The URL is stored rather
    // than the index, as the list may change before the timer runs out.
    if (const auto index = itemAt(at); index && index == pressedItem_) {
        clicked_ = services_.store.urls().value(*index);
        clickTimer_.start();
    }
}

// Arrives after the first click's release has started the timer, so the pending preview is
// cancelled before the file is opened.
void TrayTab::mouseDoubleClickEvent(QMouseEvent* event) {
    clickTimer_.stop();
    clicked_.reset();
    if (const auto index = itemAt(event->position()))
        services_.workspace.openUrl(services_.store.urls().value(*index));
}

void TrayTab::contextMenuEvent(QContextMenuEvent* event) {
    const auto index = itemAt(event->pos());
    if (!index) return;
    QMenu* menu = menuFor(services_.store.urls().value(*index), this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TrayTab::wheelEvent(QWheelEvent* event) {
    // How far the row can move; zero when everything fits, which pins the offset to 0.
    const double room = std::max(0.0, contentWidth() - trayZone().width());
    const QPoint delta = event->angleDelta();
    // A horizontal delta wins; otherwise the vertical wheel scrolls the row sideways. One usual
    // wheel notch of 120 moves it by 30.
    const double step = (delta.x() != 0 ? delta.x() : delta.y()) / 4.0;
    scroll_ = std::clamp(scroll_ - step, 0.0, room);
    update();
}

// Answers tooltip requests by the zone under the pointer, in the same order as a click is
// resolved. Where no text applies, a tooltip still showing is hidden. Other events go to the base
// class, which passes them on to the handlers above.
bool TrayTab::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPointF at = help->pos();
        QString tip;
        if (airDropZone().contains(at))
            tip = T("Drop files to send them or click to choose them");
        else if (services_.store.entries().empty() && trayZone().contains(at))
            tip = T("Drop files or click to choose them");
        else if (plusRect().contains(at))
            tip = T("Add files");
        else if (const auto index = itemAt(at))
            tip = QFileInfo(services_.store.entries()[std::size_t(*index)].path).fileName();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace kuvo
