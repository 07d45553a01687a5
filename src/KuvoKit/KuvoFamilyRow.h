#pragma once

#include "KuvoKit/KuvoFamily.h"
#include "KuvoKit/KuvoTween.h"
#include "Platform/Scheduler.h"

#include <QAbstractButton>
#include <QWidget>
#include <vector>

class QHBoxLayout;

namespace kuvo {

struct KuvoKitServices;
class KuvoCelebration;

// One installed sibling: its icon, which opens it, and the celebration dot on its top-trailing corner.
class KuvoFamilyRowItem : public QAbstractButton {
    Q_OBJECT
public:
    KuvoFamilyRowItem(KuvoFamilySibling sibling, double iconSize, QWidget* parent = nullptr);

    const KuvoFamilySibling& sibling() const { return sibling_; }
    // The dot's scale and opacity for a progress between 0 (hidden) and 1 (lit).
    static double dotScale(double progress);
    double dotProgress() const;
    KuvoTween& dot() { return dot_; }
    void setNow(std::function<KuvoTween::TimePoint()> now) { now_ = std::move(now); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KuvoFamilySibling sibling_;
    double iconSize_;
    QIcon icon_;
    KuvoTween dot_;
    std::function<KuvoTween::TimePoint()> now_;
};

// The installed siblings as a row of icons; nothing, and no width, without any. The siblings are looked up
// each time the row is shown.
class KuvoFamilyRow : public QWidget {
    Q_OBJECT
public:
    KuvoFamilyRow(KuvoCelebration& celebration, double iconSize, const KuvoKitServices* services = nullptr,
                  QWidget* parent = nullptr);

    const std::vector<KuvoFamilyRowItem*>& items() const { return items_; }
    // When the item at `position` starts to move after the flag changes.
    static std::chrono::milliseconds delay(int position);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void celebrate(bool celebrating);
    void tick();

    KuvoCelebration& celebration_;
    double iconSize_;
    const KuvoKitServices* services_;
    bool reduceMotion_;
    QHBoxLayout* layout_;
    std::vector<KuvoFamilyRowItem*> items_;
    KuvoTween::TimePoint animatingUntil_{};
    ScheduledHandle ticker_;
};

} // namespace kuvo
