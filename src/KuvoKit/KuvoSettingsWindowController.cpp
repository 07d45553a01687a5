/*
 * Owns a top-level settings window and fills it with the tabs widget. The constructor titles,
 * sizes and centres it without showing it; `show` can then be called repeatedly on the same
 * window.
 */
#include "KuvoKit/KuvoSettingsWindowController.h"

#include "KuvoKit/KuvoSettingsTabsController.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace kuvo {

KuvoSettingsWindowController::KuvoSettingsWindowController(QString appName,
                                                           std::vector<KuvoSettingsPane> panes,
                                                           KuvoPaneMemory memory, QObject* parent)
    : QObject(parent),
      window_(std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)) {
    // The `unique_ptr` owns the window, so Qt must not delete it on close.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The window is the tabs' parent and deletes them; `tabs_` only points to them.
    tabs_ = new KuvoSettingsTabsController(appName, std::move(panes), std::move(memory), window_.get());
    layout->addWidget(tabs_);
    const auto& shown = tabs_->selectedPane();
    window_->setWindowTitle(shown.title.isEmpty() ? appName : shown.title);
    // The tabs do not fit the window while they are being constructed, so it is done here, before
    // centring reads the size.
    tabs_->fitWindow();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window_->size());
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
}

KuvoSettingsWindowController::~KuvoSettingsWindowController() = default;

void KuvoSettingsWindowController::show(const std::optional<QString>& paneID) {
    // An unknown identifier leaves the current pane selected, and the window still opens.
    if (paneID) tabs_->select(*paneID);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace kuvo
