#pragma once

// Every text a view draws, measured for contrast as a reader meets it: the view is painted once into a
// recorder that notes each run of text with its pen, font, place and the widget painting it, and once into
// a picture, whose commonest colour in a band just outside the run's box is the background (inside the box,
// a bold run's own ink can outnumber what lies under it). The ink is the pen laid over that background at
// the pen's opacity. Small text needs 4.5:1, large text (24 px, or 18.7 px bold) 3:1; the text of a
// disabled control is not held to it.

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QTextItem>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace kuvo::TextContrast {

struct DrawnText {
    QString text;
    QRect rect; // in the view's pixels
    QColor pen;
    double pixelSize = 0;
    bool bold = false;
    QPointer<QWidget> widget;
};

// The contrast ratio of two opaque colours, 1 to 21.
inline double ratio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `ink` at `alpha` laid over `background`.
inline QColor over(const QColor& ink, double alpha, const QColor& background) {
    const auto mix = [alpha](double top, double below) { return alpha * top + (1 - alpha) * below; };
    return QColor::fromRgbF(static_cast<float>(mix(ink.redF(), background.redF())),
                            static_cast<float>(mix(ink.greenF(), background.greenF())),
                            static_cast<float>(mix(ink.blueF(), background.blueF())));
}

// The commonest colour of `area` in `image`.
inline QColor commonest(const QImage& image, const QRect& area) {
    QHash<QRgb, int> seen;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++seen[image.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = seen.constBegin(); it != seen.constEnd(); ++it)
        if (it.value() > most) best = it.key(), most = it.value();
    return QColor::fromRgb(best);
}

// The commonest colour of the band `margin` pixels wide around `box` in `image`, or of the box itself
// where the band falls outside the picture.
inline QColor around(const QImage& image, const QRect& box, int margin = 3) {
    QHash<QRgb, int> seen;
    const QRect outer = box.adjusted(-margin, -margin, margin, margin).intersected(image.rect());
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!box.contains(x, y)) ++seen[image.pixel(x, y) | 0xFF000000u];
    if (seen.isEmpty()) return commonest(image, box);
    QRgb best = 0;
    int most = -1;
    for (auto it = seen.constBegin(); it != seen.constEnd(); ++it)
        if (it.value() > most) best = it.key(), most = it.value();
    return QColor::fromRgb(best);
}

class Recorder final : public QPaintEngine {
public:
    Recorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyPen) pen_ = state.pen();
        if (state.state() & DirtyTransform) transform_ = state.transform();
    }
    // Only text is noted; every other drawing is dropped without the base class's warnings.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        if (item.text().trimmed().isEmpty()) return;
        const QFont font = item.font();
        const double ascent = item.ascent(), descent = item.descent();
        const QRectF box(at.x(), at.y() - ascent, item.width(), ascent + descent);
        texts.push_back({item.text(), transform_.mapRect(box).toAlignedRect(), pen_.color(),
                         font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72,
                         font.weight() >= QFont::Bold, painting});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnText> texts;
    QPointer<QWidget> painting;

private:
    QPen pen_;
    QTransform transform_;
};

class RecordingDevice final : public QPaintDevice, public QObject {
public:
    explicit RecordingDevice(QSize size) : size_(size) { qApp->installEventFilter(this); }
    ~RecordingDevice() override { qApp->removeEventFilter(this); }

    QPaintEngine* paintEngine() const override { return &recorder; }
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }
    // Notes which widget paints next, so each text knows its own.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            recorder.painting = static_cast<QWidget*>(watched);
        return false;
    }

    mutable Recorder recorder;

private:
    QSize size_;
};

// The texts `view` draws where they show.
inline std::vector<DrawnText> drawnTexts(QWidget& view) {
    RecordingDevice device(view.size());
    view.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return std::move(device.recorder.texts);
}

// Fails the test for each text of `view` that reads too faintly; `where` names the picture.
inline void check(QWidget& view, const std::string& where) {
    const QImage picture = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const DrawnText& text : drawnTexts(view)) {
        if (text.widget && !text.widget->isEnabled()) continue;
        // Only the part of the run inside its own widget can show; a run scrolled or clipped out of it
        // left nothing to read.
        QRect shown = text.rect.intersected(picture.rect());
        if (text.widget && text.widget != &view && view.isAncestorOf(text.widget))
            shown &= QRect(text.widget->mapTo(&view, QPoint(0, 0)), text.widget->size());
        if (shown.isEmpty()) continue;
        const QColor background = around(picture, shown);
        // The painter's opacity fades a view in or out; a text is measured as it stands once it has come.
        const QColor ink = over(text.pen, text.pen.alphaF(), background);
        const bool large = text.pixelSize >= 24 || (text.bold && text.pixelSize >= 18.66);
        const double needed = large ? 3.0 : 4.5;
        const double measured = ratio(ink, background);
        if (measured >= needed) continue;
        // A run that left no mark is measured too: ink of its background's colour is the faintest text.
        bool marked = false;
        for (int y = shown.top(); y <= shown.bottom() && !marked; ++y)
            for (int x = shown.left(); x <= shown.right() && !marked; ++x)
                marked = (picture.pixel(x, y) | 0xFF000000u) != background.rgb();
        ADD_FAILURE() << where << ": “" << text.text.toStdString() << "” in "
                      << qPrintable(text.pen.name(QColor::HexArgb)) << " on " << qPrintable(background.name())
                      << " is " << measured << ":1, needs " << needed << (marked ? "" : " (it left no mark)");
    }
}

} // namespace kuvo::TextContrast
