/*
 * Paints one symbol into a square widget of fixed size, resolving the adaptive colour at paint
 * time and leaving the drawing itself to Symbols::paint.
 */
#include "KuvoKit/SymbolView.h"

#include "KuvoKit/Symbols.h"

#include <QPainter>

namespace kuvo {

SymbolView::SymbolView(QString symbol, const KuvoAdaptiveColor& color, int size, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), color_(color), size_(size) {
    setFixedSize(size, size);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Symbols::paint(painter, QRectF(rect()), symbol_, color_.resolve(this));
}

} // namespace kuvo
