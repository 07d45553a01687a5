#pragma once

#include <QTimeEdit>

namespace kuvo {

// The hours-and-minutes field of the until-a-time row, drawn as the kit's pill in either look instead of
// the platform's white (or black) box, so it sits beside the row's buttons as one of them.
class KeepAwakeTimeField : public QTimeEdit {
    Q_OBJECT
public:
    static constexpr int height = 26;
    static constexpr int padding = 10;

    explicit KeepAwakeTimeField(QTime time, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();
};

} // namespace kuvo
