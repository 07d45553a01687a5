#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

namespace kuvo {

class KuvoLabel;

// A titled line chart of one 60-value history, with an optional second history drawn dashed; also in a
// compact form for the notch's dark background. It draws what it is given and keeps no other state.
class MiniChart : public QWidget {
    Q_OBJECT
public:
    struct Data {
        QString title; // shown as is
        std::vector<double> values;
        std::vector<double> secondary;  // dashed; empty for none
        std::optional<double> maxValue; // none: scaled to the data
        QColor color;
        QString current; // shown as is
        std::optional<QString> legend;
        bool compact = false;
    };

    // How many values span the plot's width.
    static constexpr int span = 60;

    explicit MiniChart(Data data, QWidget* parent = nullptr);

    const Data& data() const { return data_; }
    void setData(Data data);
    KuvoLabel* currentLabel() const { return current_; }

    // The value that reaches the top: `maxValue`, else 1.15 times the largest finite value of both
    // histories and 1.
    static double scaleTop(const std::vector<double>& values, const std::vector<double>& secondary,
                           std::optional<double> maxValue);
    // Three horizontal lines at a quarter, half and three quarters of the height.
    static QPainterPath grid(const QSizeF& size);
    // The newest value on the right edge, 60 values across; y grows downwards, and a value's share of
    // `top` is held to 0…1, a negative or undefined one (or a value that is not finite) counting as 0.
    static std::vector<QPointF> points(const std::vector<double>& values, const QSizeF& size, double top);
    // Closed along the bottom edge; empty for no values.
    static QPainterPath area(const std::vector<double>& values, const QSizeF& size, double top);
    static QPainterPath line(const std::vector<double>& values, const QSizeF& size, double top);

private:
    class Plot;

    void applyData();

    Data data_;
    KuvoLabel* title_;
    KuvoLabel* legend_;
    KuvoLabel* current_;
    Plot* plot_;
};

} // namespace kuvo
