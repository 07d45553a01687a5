#pragma once

#include <QAbstractButton>

namespace kuvo {

// The kit's compact switch, without a visible label.
class KuvoToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit KuvoToggle(bool on = false, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kuvo
