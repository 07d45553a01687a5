#pragma once

#include "KuvoKit/KuvoColor.h"

#include <QString>
#include <QWidget>

namespace kuvo {

// One of the kit's symbols (Symbols) as a widget, in a colour that follows the look.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(QString symbol, const KuvoAdaptiveColor& color, int size, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    KuvoAdaptiveColor color_;
    int size_;
};

} // namespace kuvo
