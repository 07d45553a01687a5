/*
 * Picks one release-notes section from the change-log files and shows it in a window that is built
 * once and reused. Both public ways in read the notes afresh through currentNotes and pass them to
 * show, which returns false before touching the window when there is nothing to present. A new
 * showing replaces the previous view. A close, whether from the view's callback or the title bar,
 * reaches the event filter, which drops the view and keeps the window.
 */
#include "UI/WhatsNewWindowController.h"

#include "KuvoKit/Symbols.h"
#include "Support/ClosableWindow.h"
#include "UI/WhatsNewView.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace kuvo {

WhatsNewWindowController::WhatsNewWindowController(Source source, QObject* parent)
    : QObject(parent), source_(std::move(source)),
      window_(std::make_unique<ClosableWindow>(
          nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)) {
    window_->setObjectName(QStringLiteral("kuvo.whatsnew"));
    window_->setWindowTitle(QStringLiteral("Kuvo Control"));
    window_->setFixedSize(WhatsNewView::viewSize);
    // The unique_ptr owns the window and show() uses it again after a close, so closing may only
    // hide it; deletion on close would leave the pointer dangling.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    window_->installEventFilter(this);
}

WhatsNewWindowController::~WhatsNewWindowController() {
    // Members are destroyed after this body, so without this line the dying window could still
    // send events to a controller that is already partly gone.
    window_->removeEventFilter(this);
}

QStringList WhatsNewWindowController::candidates(AppLanguage language) {
    switch (language) {
    case AppLanguage::portuguese:
        return {QStringLiteral("CHANGELOG.pt"), QStringLiteral("CHANGELOG.en"), QStringLiteral("CHANGELOG")};
    case AppLanguage::spanish:
        return {QStringLiteral("CHANGELOG")};
    case AppLanguage::english:
    case AppLanguage::automatic:
        break;
    }
    return {QStringLiteral("CHANGELOG.en"), QStringLiteral("CHANGELOG")};
}

std::optional<ReleaseNotes> WhatsNewWindowController::currentNotes(const Source& source, bool orTopmost) {
    for (const QString& name : candidates(source.language)) {
        QFile file(source.resourceFolder + name + QStringLiteral(".md"));
        if (!file.exists()) continue;
        // The first file found is the one read; a later one is not tried when it cannot be.
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        // Calling the decoder only yields a proxy; the conversion to QString does the decoding.
        // With auto for the text, hasError would be asked before any byte had been decoded.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(file.readAll());
        if (decoder.hasError()) return std::nullopt;
        if (auto notes = ReleaseNotes::notes(source.version, text)) return notes;
        if (!orTopmost) return std::nullopt;
        auto sections = ReleaseNotes::all(text);
        if (sections.empty()) return std::nullopt;
        return std::move(sections.front());
    }
    return std::nullopt;
}

bool WhatsNewWindowController::showCurrent(bool includingFixes) {
    return show(currentNotes(source_), includingFixes);
}

bool WhatsNewWindowController::showAfterUpdate() {
    return show(currentNotes(source_), false);
}

bool WhatsNewWindowController::show(const std::optional<ReleaseNotes>& notes, bool includingFixes) {
    if (!notes) return false;
    auto highlights = notes->highlights(includingFixes, &Symbols::isDrawn);
    if (highlights.empty()) return false;

    // Without this, a second showing while the window is open would put a second view into the
    // same layout.
    dropContent();
    QPointer<WhatsNewWindowController> self(this);
    content_ = new WhatsNewView(
        *notes, std::move(highlights), notes->isOnlyFixes(), source_.language,
        [self] {
            if (self) self->window_->close();
        },
        window_.get());
    window_->layout()->addWidget(content_);
    content_->show();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), WhatsNewView::viewSize);
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    content_->setFocus();
    return true;
}

bool WhatsNewWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() && event->type() == QEvent::Close) dropContent();
    return QObject::eventFilter(watched, event);
}

void WhatsNewWindowController::dropContent() {
    // Later: the close may come from inside the view's own key or button handler.
    if (!content_) return;
    // Hiding and leaving the layout happen at once while deletion waits for the event loop, so a
    // view added right after never shares the space with the old one.
    content_->hide();
    window_->layout()->removeWidget(content_);
    content_->deleteLater();
    content_ = nullptr;
}

} // namespace kuvo
