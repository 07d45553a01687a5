#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace kuvo {

// The toast's content: an optional tint dot, the symbol and one line of text in white on a dark
// rounded panel.
class ToastView : public QWidget {
    Q_OBJECT
public:
    // Draws a named symbol into a square in one colour: the kit's symbols, handed in from above.
    using SymbolPainter =
        std::function<void(QPainter&, const QRectF&, const QString& symbol, const QColor& color)>;

    static constexpr double cornerRadius = 14.0;

    // Without a painter, or with an empty symbol name, no symbol is shown.
    ToastView(const QString& text, const QString& symbol, std::optional<QColor> tint,
              const SymbolPainter& symbols = {}, QWidget* parent = nullptr);

    QString text() const;
    bool hasTintDot() const { return hasTint_; }
    bool hasSymbol() const { return hasSymbol_; }
    // The rounded outline of a toast of `size`, which the panel is shaped to where nothing composites.
    static QRegion outline(const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* text_ = nullptr;
    bool hasTint_ = false;
    bool hasSymbol_ = false;
};

} // namespace kuvo
