/*
 * Creates or deletes the mascot figure to follow a stored preference. The constructor and each
 * change of that key go through refresh(), where a null `figure_` means hidden.
 */
#include "KuvoKit/KuvoPilwickCameo.h"

#include "KuvoKit/KuvoPilwickPreference.h"
#include "KuvoKit/PilwickView.h"
#include "Support/Defaults.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

namespace kuvo {

// The store is held by reference and must outlive this widget.
KuvoPilwickCameo::KuvoPilwickCameo(PilwickMood mood, double size, bool defaultVisible, Defaults* defaults,
                                   const KuvoKitServices* services, QWidget* parent)
    : QWidget(parent), mood_(mood), size_(size), defaultVisible_(defaultVisible),
      defaults_(defaults ? *defaults : Defaults::standard()), services_(services) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&defaults_, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(KuvoPilwickPreference::defaultsKey)) refresh();
    });
    // The signal reports only later changes, so the first state has to be fetched here.
    refresh();
}

void KuvoPilwickCameo::refresh() {
    const bool visible = KuvoPilwickPreference::isVisible(defaults_, defaultVisible_);
    // Already as wanted: the existing figure is kept rather than rebuilt.
    if (visible == (figure_ != nullptr)) return;
    if (!visible) {
        delete figure_;
        // Must follow the delete, since the pointer doubles as the record of what is shown.
        figure_ = nullptr;
        return;
    }
    figure_ = new PilwickView(mood_, {.size = size_}, services_, this);
    // The figure owns its effect, so deleting the figure takes the shadow with it.
    auto* shadow = new QGraphicsDropShadowEffect(figure_);
    shadow->setColor(QColor(0, 0, 0, 64));
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    figure_->setGraphicsEffect(shadow);
    layout()->addWidget(figure_);
}

} // namespace kuvo
