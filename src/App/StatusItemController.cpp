#include "App/StatusItemController.h"

#include "Support/Text.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

namespace kuvo {

namespace {
// A plain mark until the brand's drawn icon exists: a rounded tile with a switch knob.
QIcon drawnIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3b, 0x82, 0xf6));
        painter.drawRoundedRect(tile, size * 0.24, size * 0.24);
        painter.setBrush(Qt::white);
        const double knob = size * 0.36;
        painter.drawEllipse(QRectF(tile.right() - knob - size * 0.14, tile.center().y() - knob / 2, knob, knob));
        icon.addPixmap(pixmap);
    }
    return icon;
}
} // namespace

StatusItemController::StatusItemController(AppContext& context, FeatureManager& features, QObject* parent)
    : QObject(parent), context_(context), features_(features), menu_(std::make_unique<QMenu>()),
      item_(std::make_unique<QSystemTrayIcon>()) {
    item_->setIcon(drawnIcon());
    item_->setToolTip(QStringLiteral("Kuvo Control"));
    item_->setContextMenu(menu_.get());
    connect(menu_.get(), &QMenu::aboutToShow, this, &StatusItemController::rebuildMenu);
    rebuildMenu();
    item_->show();
}

StatusItemController::~StatusItemController() = default;

void StatusItemController::rebuildMenu() {
    menu_->clear();
    menu_->addAction(T("Quit %@", QStringLiteral("Kuvo Control")), qApp, &QCoreApplication::quit);
}

} // namespace kuvo
