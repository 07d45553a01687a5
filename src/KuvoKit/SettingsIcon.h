#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace kuvo {

// The coloured page tile: a rounded square with a gradient of the colour and a white symbol.
class SettingsIcon : public QWidget {
    Q_OBJECT
public:
    SettingsIcon(QString symbol, QColor color, int size, QWidget* parent = nullptr);

    // The same tile as an image, for list rows and menus.
    static QPixmap pixmap(const QString& symbol, const QColor& color, int size, double scale = 2.0);
    static void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor color_;
    int size_;
};

} // namespace kuvo
