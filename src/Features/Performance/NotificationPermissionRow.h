#pragma once

#include "Support/Notifier.h"

#include <QWidget>
#include <functional>

class QAbstractButton;

namespace kuvo {

// Says that alerts cannot reach the user yet, with the one button that helps: ask now, or open the
// desktop's notification settings. The page shows it only while notifications are not allowed.
class NotificationPermissionRow : public QWidget {
    Q_OBJECT
public:
    NotificationPermissionRow(Notifier::Permission permission, std::function<void()> action,
                              QWidget* parent = nullptr);

    static QString title(Notifier::Permission permission);
    static QString subtitle(Notifier::Permission permission);
    static QString buttonTitle(Notifier::Permission permission);
    QAbstractButton* button() const { return button_; }

private:
    QAbstractButton* button_;
};

} // namespace kuvo
