#include "Features/Sound/MixerPanelController.h"

#include "Features/Sound/SoundFeature.h"
#include "Features/Sound/SoundSettings.h"
#include "Platform/Displays.h"
#include "Platform/Geometry.h"
#include "Support/Defaults.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kuvo {

MixerPanelController::MixerPanelController(SoundFeature& sound, Displays& displays, FloatingPanels& floating,
                                           QObject* parent)
    : QObject(parent), sound_(sound), displays_(displays), floating_(floating) {}

MixerPanelController::~MixerPanelController() {
    hide();
    delete panel_.data();
}

double MixerPanelController::height(std::size_t rows) {
    if (rows == 0) return emptyHeight;
    return double(std::min(rows, rowsShown)) * rowHeight + chrome;
}

QRectF MixerPanelController::frame(std::size_t rows, const QRectF& visibleFrame) {
    const double h = height(rows);
    return {visibleFrame.right() - width - rightMargin, visibleFrame.bottom() - h - topMargin, width, h};
}

bool MixerPanelController::isVisible() const {
    return panel_ && panel_->isVisible();
}

void MixerPanelController::show() {
    AppVolumeMixer& mixer = sound_.mixer();
    if (!watch_.held()) watch_ = mixer.watchers().take();
    if (!soundChanged_)
        soundChanged_ = connect(&sound_, &SoundFeature::stateChanged, this, &MixerPanelController::update);
    makeReady();
    // The view made ahead is the one this opening shows; the next one is made after it closes.
    viewReady_ = false;
    panel_->present();
    if (!filtering_) {
        QCoreApplication::instance()->installEventFilter(this);
        filtering_ = true;
    }
}

void MixerPanelController::prepare() {
    makeReady();
    // Ahead of an opening only: on the way to one it would only add to it.
    panel_->prepareFirstShow();
}

void MixerPanelController::makeReady() {
    if (!panel_) {
        panel_ = new KeyablePanel(floating_, displays_);
        panel_->setObjectName(QStringLiteral("kuvo.sound.mixerPanel"));
        panel_->setWindowTitle(QStringLiteral("Kuvo Control mixer"));
        panel_->setCornerRadius(MixerView::radius);
        auto* layout = new QVBoxLayout(panel_);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Rows come and go while the panel is hidden too: the view made ahead follows them.
    if (!appsChanged_)
        appsChanged_ =
            connect(&sound_.mixer(), &AppVolumeMixer::appsChanged, this, &MixerPanelController::update);
    if (!viewReady_) {
        delete view_.data();
        view_ = new MixerView;
        view_->onAppVolume = [this](const AudioApp& app, float value) {
            sound_.mixer().setVolume(value, app);
        };
        view_->onSystemVolume = [this](float value) { sound_.setOutputVolume(value); };
        panel_->layout()->addWidget(view_);
        viewReady_ = true;
    }
    update();
}

void MixerPanelController::hide() {
    if (!isVisible()) return;
    if (filtering_) {
        QCoreApplication::instance()->removeEventFilter(this);
        filtering_ = false;
    }
    disconnect(soundChanged_);
    soundChanged_ = {};
    watch_.release();
    panel_->hide();
    // Not at once: the view may be the one whose slider or key is closing the panel.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) makeReady();
    });
}

void MixerPanelController::update() {
    if (!view_) return;
    const bool boost = sound_.settings().value(SoundSettings::boost);
    view_->setState({sound_.mixer().apps(), sound_.outputVolume(), boost ? 4.0f : 1.0f, boost});
    place();
    if (isVisible()) return;
    // Hidden: the window, its styles, layout and pixel buffer made now at this size, so an opening only
    // shows them. A new buffer's memory comes in page by page as it is first drawn on: drawn on here once.
    panel_->winId();
    panel_->ensurePolished();
    panel_->layout()->activate();
    if (QBackingStore* store = panel_->backingStore(); store && store->size() != panel_->size()) {
        const QRect all(QPoint(), panel_->size());
        store->resize(all.size());
        store->beginPaint(all);
        store->endPaint();
        store->flush(all);
    }
}

void MixerPanelController::place() {
    const auto screen = displays_.mainScreen();
    if (!panel_ || !screen) return;
    const QRectF wanted = frame(sound_.mixer().apps().size(), screen->visibleFrame);
    panel_->setGeometry(flipRect(wanted, displays_.primaryHeight()).toRect());
}

bool MixerPanelController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isVisible() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kuvo
