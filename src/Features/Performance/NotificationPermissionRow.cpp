/*
 * Builds a row of icon, explaining text and one button, choosing the words by whether permission
 * has been asked for yet. The permission is read once, in the constructor, so a change of
 * permission needs a new row. The click is passed to the given action; the row itself neither asks
 * nor opens anything.
 */
#include "Features/Performance/NotificationPermissionRow.h"

#include "Features/Performance/PerformanceColors.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/SymbolView.h"
#include "Support/Text.h"

#include <QHBoxLayout>

namespace kuvo {

NotificationPermissionRow::NotificationPermissionRow(Notifier::Permission permission,
                                                     std::function<void()> action, QWidget* parent)
    : QWidget(parent), button_(new KuvoButtonStyle(buttonTitle(permission), KuvoControlSize::small)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The same orange fills both colour slots, so the icon doesn't change with the look.
    const QColor orange = PerformanceColors::orange();
    row->addWidget(new SymbolView(QStringLiteral("bell.slash.fill"), {orange, orange}, 16), 0,
                   Qt::AlignVCenter);
    auto* label = new SettingLabel(title(permission), subtitle(permission));
    label->subtitle()->setWrapping(true);
    // The label takes the spare width, which keeps the button at the right edge and gives the
    // wrapped subtitle room.
    row->addWidget(label, 1);
    row->addSpacing(16);
    button_->setObjectName(QStringLiteral("kuvo.performance.permission"));
    // The action is kept inside the connection and goes with the row; an empty one makes the click
    // do nothing.
    connect(button_, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
    row->addWidget(button_, 0, Qt::AlignVCenter);
}

QString NotificationPermissionRow::title(Notifier::Permission permission) {
    // Anything but notAsked gets the second text, even allowed, so the row belongs on screen just
    // while alerts are blocked.
    return permission == Notifier::Permission::notAsked ? T("Kuvo Control needs permission to notify you")
                                                        : T("Kuvo Control's notifications are turned off");
}

QString NotificationPermissionRow::subtitle(Notifier::Permission permission) {
    return permission == Notifier::Permission::notAsked
               ? T("Without it, these alerts won't show.")
               : T("No notification service answers on this desktop: these alerts show once one runs "
                   "(most desktops start their own).");
}

QString NotificationPermissionRow::buttonTitle(Notifier::Permission permission) {
    return permission == Notifier::Permission::notAsked ? T("Allow") : T("Open Settings");
}

} // namespace kuvo
