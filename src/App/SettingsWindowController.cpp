/*
 * Keeps a single settings window alive and builds its content afresh when a hidden window is
 * shown. show() selects the page, takes or refreshes the permissions watch, then installs and
 * places the content before raising the window. The event filter catches the close and gives up
 * both watch and content, so content_ is null again until the next opening. The view asks
 * makeContext() for its data, which reads language and grants at that moment.
 */
#include "App/SettingsWindowController.h"

#include "Core/SettingsNavigation.h"
#include "KuvoKit/KuvoLanguage.h"
#include "Support/ClosableWindow.h"
#include "Support/Localization.h"
#include "Support/PermissionsMonitor.h"
#include "UI/SettingsView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace kuvo {

SettingsWindowController::SettingsWindowController(SettingsPageContext pages, PermissionsMonitor* permissions,
                                                   QObject* parent)
    : QObject(parent), pages_(std::move(pages)), permissions_(permissions),
      window_(std::make_unique<ClosableWindow>()) {
    window_->setWindowTitle(QStringLiteral("Kuvo Control"));
    window_->resize(width, height);
    // The unique_ptr owns the window, so Qt must not delete it on close; show() uses it again.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    window_->installEventFilter(this);
    if (permissions_) {
        // A grant can change while no content exists, hence the test of content_.
        const auto rebuild = [this] {
            if (content_) content_->rebuildDetail();
        };
        connect(permissions_, &PermissionsMonitor::accessibilityGrantedChanged, this, rebuild);
        connect(permissions_, &PermissionsMonitor::screenRecordingGrantedChanged, this, rebuild);
    }
}

SettingsWindowController::~SettingsWindowController() {
    // The window is destroyed after this body has run; without the filter, its last events cannot
    // reach a half-destroyed controller.
    window_->removeEventFilter(this);
}

SettingsPageContext SettingsWindowController::makeContext() const {
    SettingsPageContext context = pages_;
    context.language = KuvoLanguages::fromApp(Localization::current());
    // Without a monitor both permissions count as granted.
    context.accessibilityGranted = permissions_ ? permissions_->accessibilityGranted() : true;
    context.screenRecordingGranted = permissions_ ? permissions_->screenRecordingGranted() : true;
    // The actions may outlive the monitor, so they hold a QPointer that turns null with it.
    QPointer<PermissionsMonitor> permissions = permissions_;
    context.grantAccessibility = [permissions] {
        if (permissions) permissions->openAccessibilitySettings();
    };
    context.grantScreenRecording = [permissions] {
        if (permissions) permissions->openScreenRecordingSettings();
    };
    context.reviewIntroduction = reviewIntroduction_;
    return context;
}

void SettingsWindowController::show(std::optional<SettingsPage> page) {
    if (page) pages_.navigation.setPage(*page);
    // The first showing takes a watch; showing again while it is held only refreshes the grants.
    if (permissions_ && !permissionsWatch_.held())
        permissionsWatch_ = permissions_->watch();
    else if (permissions_)
        permissions_->refresh();
    if (!window_->isVisible()) {
        installContent();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // The window manager adds its title bar above the client area; before the first showing its
            // height is unknown, so a usual one is assumed.
            const int frameTop = window_->geometry().top() - window_->frameGeometry().top();
            const QRect frame =
                placement(QSize(width, height), screen->availableGeometry(),
                          keepClearOf_ ? keepClearOf_() : std::nullopt, frameTop > 0 ? frameTop : 32);
            window_->move(frame.topLeft());
        }
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

// Example: 880×620 on a 1920×1080 area at the origin centres with its top at 230. With a 32 pixel
// title bar and a covered area that spans the middle and is 240 high, the top moves to 240 + 8 +
// 32 = 280.
QRect SettingsWindowController::placement(QSize size, const QRect& available,
                                          const std::optional<QRect>& covered, int titleBar) {
    QRect frame(QPoint(), size);
    frame.moveCenter(available.center());
    if (!covered) return frame;
    const QRect withTitle = frame.adjusted(0, -titleBar, 0, 0);
    if (!withTitle.intersects(*covered)) return frame;
    constexpr int gap = 8;
    // As low as the area lets it, when it does not fit below.
    frame.moveTop(std::min(covered->bottom() + 1 + gap + titleBar, available.bottom() + 1 - size.height()));
    // Applied last, so on an area too short for everything the title bar stays visible and the
    // bottom edge gives way.
    frame.moveTop(std::max(frame.top(), available.top() + titleBar));
    return frame;
}

void SettingsWindowController::setTranslucent(bool translucent) {
    // Remembered because content built later takes it from installContent().
    translucent_ = translucent;
    window_->setAttribute(Qt::WA_TranslucentBackground, translucent);
    if (content_) content_->setTranslucent(translucent);
}

void SettingsWindowController::installContent() {
    delete content_;
    content_ = new SettingsView(
        pages_.navigation, [this] { return makeContext(); }, window_.get());
    window_->layout()->addWidget(content_);
    content_->setTranslucent(translucent_);
    connect(content_, &SettingsView::titleChanged, window_.get(), [this](const QString& title) {
        window_->setWindowTitle(QStringLiteral("Kuvo Control — ") + title);
    });
    // Comes after the connection, so a title announced during this build reaches the window.
    content_->rebuildDetail();
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed, not consumed; the window still handles its own close.
    if (watched == window_.get() && event->type() == QEvent::Close) windowWillClose();
    return QObject::eventFilter(watched, event);
}

void SettingsWindowController::windowWillClose() {
    permissionsWatch_.release();
    // Page views release what they hold (watches included) when they go; nothing is given up twice.
    delete content_;
    // The permission slots and setTranslucent() test this pointer, so it must not dangle.
    content_ = nullptr;
}

} // namespace kuvo
