#pragma once

#include "KuvoKit/KuvoLanguage.h"

#include <QWidget>
#include <functional>

class QAbstractButton;

namespace kuvo {

// One permission of the introduction in a capsule: a green check or a red mark, title and detail, and a
// button to set it up that dims and disables itself once granted.
class KuvoPermissionRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 44;
    // On each line that shrinks its text to fit: false while even the smallest size cuts it short.
    static constexpr const char* fitsProperty = "kuvoFits";

    KuvoPermissionRow(const QString& title, const QString& detail, bool granted, KuvoLanguage language,
                      std::function<void()> grant, QWidget* parent = nullptr);

    bool granted() const { return granted_; }
    QAbstractButton* grantButton() const { return button_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool granted_;
    QAbstractButton* button_;
};

} // namespace kuvo
