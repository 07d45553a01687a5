#pragma once

#include <QAbstractButton>

namespace kuvo {

enum class KuvoControlSize { mini, small, regular, large };

// The one capsule look of every button on a settings page: neutral fill at the small sizes, the accent
// with white text at the others.
class KuvoButtonStyle : public QAbstractButton {
    Q_OBJECT
public:
    explicit KuvoButtonStyle(const QString& title, KuvoControlSize size = KuvoControlSize::regular,
                             QWidget* parent = nullptr);

    static bool isNeutral(KuvoControlSize size);
    // 0.4 disabled, 0.75 pressed, else 1.
    static double opacity(bool enabled, bool pressed);

    KuvoControlSize controlSize() const { return size_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize padding() const;

    KuvoControlSize size_;
};

} // namespace kuvo
