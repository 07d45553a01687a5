#pragma once

#include "KuvoKit/PilwickMood.h"

#include <QWidget>

namespace kuvo {

class Defaults;
class PilwickView;
struct KuvoKitServices;

// The mascot on its own, shown only while the mascot preference allows it.
class KuvoPilwickCameo : public QWidget {
    Q_OBJECT
public:
    KuvoPilwickCameo(PilwickMood mood, double size, bool defaultVisible, Defaults* defaults = nullptr,
                     const KuvoKitServices* services = nullptr, QWidget* parent = nullptr);

    // The figure while it is shown.
    PilwickView* figure() const { return figure_; }

private:
    void refresh();

    PilwickMood mood_;
    double size_;
    bool defaultVisible_;
    Defaults& defaults_;
    const KuvoKitServices* services_;
    PilwickView* figure_ = nullptr;
};

} // namespace kuvo
