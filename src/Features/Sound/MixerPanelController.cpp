#include "Features/Sound/MixerPanelController.h"

#include "Features/Sound/SoundFeature.h"
#include "Features/Sound/SoundSettings.h"
#include "Platform/Displays.h"
#include "Platform/Geometry.h"
#include "Support/Defaults.h"

#include <QCoreApplication>
#include <QKeyEvent>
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
    if (!appsChanged_)
        appsChanged_ = connect(&mixer, &AppVolumeMixer::appsChanged, this, &MixerPanelController::update);
    if (!panel_) {
        panel_ = new KeyablePanel(floating_, displays_);
        panel_->setObjectName(QStringLiteral("kuvo.sound.mixerPanel"));
        panel_->setWindowTitle(QStringLiteral("Kuvo Control mixer"));
        panel_->setCornerRadius(MixerView::radius);
        auto* layout = new QVBoxLayout(panel_);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    delete view_.data();
    view_ = new MixerView;
    view_->onAppVolume = [this](const AudioApp& app, float value) { sound_.mixer().setVolume(value, app); };
    view_->onSystemVolume = [this](float value) { sound_.setOutputVolume(value); };
    panel_->layout()->addWidget(view_);
    update();
    panel_->present();
    if (!filtering_) {
        QCoreApplication::instance()->installEventFilter(this);
        filtering_ = true;
    }
}

void MixerPanelController::hide() {
    if (!isVisible()) return;
    if (filtering_) {
        QCoreApplication::instance()->removeEventFilter(this);
        filtering_ = false;
    }
    disconnect(soundChanged_);
    disconnect(appsChanged_);
    soundChanged_ = appsChanged_ = {};
    watch_.release();
    panel_->hide();
}

void MixerPanelController::update() {
    if (!view_) return;
    const bool boost = sound_.settings().value(SoundSettings::boost);
    view_->setState({sound_.mixer().apps(), sound_.outputVolume(), boost ? 4.0f : 1.0f, boost});
    place();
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
