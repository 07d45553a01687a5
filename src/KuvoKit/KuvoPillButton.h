#pragma once

#include <QAbstractButton>

namespace kuvo {

// The 160 × 38 capsule button of the introduction: accent when primary, surface when not. Return presses
// the primary one and Escape the other while their window is active.
class KuvoPillButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize pillSize{160, 38};

    KuvoPillButton(const QString& title, bool isPrimary, QWidget* parent = nullptr);

    bool isPrimary() const { return primary_; }
    QSize sizeHint() const override { return pillSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool primary_;
};

} // namespace kuvo
