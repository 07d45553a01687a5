/*
 * Joins a row label to a switch by handing a new switch to the base class, which then provides it
 * as the row's control.
 */
#include "KuvoKit/KuvoToggleRow.h"

#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoToggle.h"

namespace kuvo {

KuvoToggleRow::KuvoToggleRow(const QString& title, const std::optional<QString>& subtitle, bool on,
                             QWidget* parent)
    : KuvoRowWithControl(title, subtitle, new KuvoToggle(on), parent) {
    // One accessible element: title, subtitle and state.
    setAccessibleName(subtitle && !subtitle->isEmpty() ? title + QStringLiteral(", ") + *subtitle : title);
    toggle()->setAccessibleName(title);
}

KuvoToggle* KuvoToggleRow::toggle() const {
    // The unchecked cast relies on the constructor having passed a KuvoToggle as the control.
    return static_cast<KuvoToggle*>(control());
}

} // namespace kuvo
