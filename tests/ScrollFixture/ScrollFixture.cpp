// The scrolling capture's other program, for the desktop tests: full screen, a textured header and side
// bar that stay put, and beside them a scroll area over a tall textured page with its scroll bar. Its
// title is "scroll|" followed by the page's scroll position.
//
//   scroll_fixture [--step PIXELS] [--height PIXELS] [--sparse]     the wheel scrolls 3 steps a click;
//   --sparse shows the sparse page of numbers in place of the textured one

#include "ScrollPage.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace {

// Paints the pixels of `rect` (widget coordinates) with `pixel` at `origin` + widget coordinates.
template <class Pixel> void paintBlocks(QWidget& widget, const QRect& rect, QPoint origin, Pixel pixel) {
    QImage image(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < rect.width(); ++x)
            line[x] = pixel(origin.x() + rect.x() + x, origin.y() + rect.y() + y);
    }
    QPainter(&widget).drawImage(rect.topLeft(), image);
}

class Page : public QWidget {
public:
    explicit Page(bool sparse) : sparse_(sparse) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        paintBlocks(*this, event->rect(), {}, sparse_ ? scrollpage::sparsePixel : scrollpage::pagePixel);
    }

private:
    bool sparse_;
};

class Window : public QWidget {
public:
    Window(int step, int height, bool sparse) {
        area_ = new QScrollArea(this);
        area_->setFrameShape(QFrame::NoFrame);
        area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area_->setGeometry(scrollpage::sideWidth, scrollpage::headerHeight,
                           scrollpage::areaRight - scrollpage::sideWidth,
                           scrollpage::areaBottom - scrollpage::headerHeight);
        auto* page = new Page(sparse);
        page->setFixedSize(area_->viewport()->width(), height);
        area_->setWidget(page);
        area_->verticalScrollBar()->setSingleStep(step);
        connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { retitle(); });
        // Page Down reaches the page.
        area_->setFocus();
        retitle();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).fillRect(event->rect(), Qt::white);
        const QRect header(0, 0, width(), scrollpage::headerHeight);
        if (const QRect part = event->rect() & header; !part.isEmpty())
            paintBlocks(*this, part, {}, scrollpage::headerPixel);
        const QRect side(0, scrollpage::headerHeight, scrollpage::sideWidth, height());
        if (const QRect part = event->rect() & side; !part.isEmpty())
            paintBlocks(*this, part, {}, scrollpage::sidePixel);
    }
    void resizeEvent(QResizeEvent*) override {
        // The page follows the viewport's width once the scroll bar has its size.
        area_->widget()->setFixedWidth(area_->viewport()->width());
    }

private:
    void retitle() { setWindowTitle(QStringLiteral("scroll|%1").arg(area_->verticalScrollBar()->value())); }
    QScrollArea* area_ = nullptr;
};

int argumentAfter(const QStringList& arguments, const QString& name, int fallback) {
    const int at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    Window window(argumentAfter(arguments, QStringLiteral("--step"), 20),
                  argumentAfter(arguments, QStringLiteral("--height"), 4000),
                  arguments.contains(QStringLiteral("--sparse")));
    window.showFullScreen();
    return app.exec();
}
