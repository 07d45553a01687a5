#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class QLabel;

namespace kuvo {

// The toast's content: an optional tint dot, the symbol and one line of text in white on a dark
// rounded panel.
class ToastView : public QWidget {
    Q_OBJECT
public:
    ToastView(const QString& text, const QString& symbol, std::optional<QColor> tint,
              QWidget* parent = nullptr);

    QString text() const;
    bool hasTintDot() const { return hasTint_; }
    bool hasSymbol() const { return hasSymbol_; }

    // A theme icon standing for the symbol name, or a null icon when the theme has none.
    static QIcon symbolIcon(const QString& symbol);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* text_ = nullptr;
    bool hasTint_ = false;
    bool hasSymbol_ = false;
};

} // namespace kuvo
