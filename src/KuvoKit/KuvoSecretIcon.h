#pragma once

#include "KuvoKit/KuvoFamilyLevel.h"
#include "KuvoKit/KuvoSecretTaps.h"
#include "KuvoKit/KuvoTween.h"
#include "Platform/Scheduler.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

namespace kuvo {

class Defaults;
class KuvoCelebration;
class PilwickView;
struct KuvoKitServices;

// The application's icon with the family mascot on its top-trailing corner, dressed by the family level.
// Five quick clicks start the celebration; with Alt held the fifth runs the option action instead, when
// there is one. The widget leaves room above and to the right for the mascot; the picture is the square
// at `imageRect()`, and only it takes clicks.
class KuvoSecretIcon : public QWidget {
    Q_OBJECT
public:
    KuvoSecretIcon(QImage image, double size, KuvoCelebration& celebration,
                   std::function<void()> onOptionSecret = {}, const KuvoKitServices* services = nullptr,
                   Defaults* defaults = nullptr, QWidget* parent = nullptr);
    ~KuvoSecretIcon() override;

    QRectF imageRect() const;
    KuvoFamilyLevel level() const { return level_; }
    const KuvoSecretTaps& taps() const { return taps_; }
    // The mascot on the corner; none while it is hidden.
    const PilwickView* mascot() const { return mascot_; }

    // A click on the picture, with Alt held or not.
    void click(bool alternate);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildMascot(bool animated);
    void tick();

    QImage image_;
    double size_;
    KuvoCelebration& celebration_;
    std::function<void()> onOptionSecret_;
    const KuvoKitServices* services_;
    Defaults& defaults_;
    KuvoSecretTaps taps_;
    KuvoFamilyLevel level_ = KuvoFamilyLevel::alone;
    PilwickView* mascot_ = nullptr;
    // The figure on its way out while the new one comes in.
    PilwickView* leaving_ = nullptr;
    KuvoTween arriving_{1};
    KuvoTween departing_{1};
    ScheduledHandle ticker_;
    std::vector<ScheduledHandle> resets_;
};

} // namespace kuvo
