#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QPushButton;

namespace kuvo {

class KuvoPicker;

// The vertical track of one equalizer band, +12 dB at the top and −12 dB at the bottom; a click or drag
// sets the gain in half decibels (±0.5 snaps to 0), a double-click resets it.
class BandSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr double thumb = 15;
    static constexpr int trackWidth = 26;

    BandSlider(int band, double gain, int trackHeight, QWidget* parent = nullptr);

    // The thumb centre's distance from the top of a track `trackHeight` high.
    static double thumbCentre(double gain, double trackHeight);
    // The gain a pointer at `y` (from the top) asks for on a track `trackHeight` high.
    static double gainAt(double y, double trackHeight);
    // "+3", "-12", or "0".
    static QString valueText(double gain);

    std::function<void(double)> onChange;
    int band() const { return band_; }
    double gain() const { return gain_; }
    void setGain(double gain);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRectF track() const;
    void sendAt(double y);

    int band_;
    double gain_;
    int trackHeight_;
};

// The ten-band editor: a preset picker and Reset above the band sliders. It stores nothing: it shows the
// gains it is given and hands every change to its owner's setters.
class EqualizerView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* customPreset = "custom";

    EqualizerView(std::vector<double> gains, std::function<void(int, double)> setBand,
                  std::function<void(const std::vector<double>&)> setAll, bool compact,
                  QWidget* parent = nullptr);

    void setGains(std::vector<double> gains);
    const std::vector<double>& gains() const { return gains_; }
    KuvoPicker* presets() const { return picker_; }
    QPushButton* reset() const { return reset_; }
    const std::vector<BandSlider*>& bands() const { return bands_; }

private:
    void rebuildPicker();

    std::vector<double> gains_;
    std::function<void(int, double)> setBand_;
    std::function<void(const std::vector<double>&)> setAll_;
    KuvoPicker* picker_ = nullptr;
    QPushButton* reset_ = nullptr;
    std::vector<BandSlider*> bands_;
};

} // namespace kuvo
