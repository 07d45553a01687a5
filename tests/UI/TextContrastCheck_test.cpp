// The contrast check the picture tests run, against labels planted to fail it: text that would vanish into
// its background must not slip through as "not shown".

#include "Fakes/TextContrast.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

namespace kuvo {
namespace {

// A dark panel holding one label in `ink`.
std::unique_ptr<QWidget> panelWith(const QString& text, const QColor& ink, int pixelSize, bool bold) {
    auto panel = std::make_unique<QWidget>();
    panel->resize(320, 80);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::WindowText, ink);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    auto* label = new QLabel(text, panel.get());
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->move(20, 20);
    label->adjustSize();
    panel->show();
    QCoreApplication::processEvents();
    return panel;
}

TEST(TextContrastCheck, CatchesTextThatVanishesIntoItsBackground) {
    struct Case {
        const char* what;
        const char* text;
        QColor ink;
        int pixelSize;
        bool bold;
    };
    for (const Case& c : {
             // Ink of the background's own colour leaves no mark at all.
             Case{"invisible", "Type to search", QColor(0x1E, 0x1E, 0x1E), 12, false},
             // Glyphs that fill their box outnumber what lies under them there.
             Case{"filling its box", "\u2588\u2588\u2588\u2588\u2588\u2588", QColor(0x30, 0x30, 0x30), 14,
                  true},
             // The plain faint case the check always caught.
             Case{"faint", "Type to search", QColor(0x4A, 0x4A, 0x4A), 12, false},
         }) {
        SCOPED_TRACE(c.what);
        const auto panel = panelWith(QString::fromUtf8(c.text), c.ink, c.pixelSize, c.bold);
        EXPECT_NONFATAL_FAILURE(TextContrast::check(*panel, c.what), "needs 4.5");
    }
    // Readable text, small or bold and filling its box, passes.
    for (const char* text : {"Type to search", "\u2588\u2588\u2588"}) {
        const auto panel = panelWith(QString::fromUtf8(text), QColor(0xB0, 0xB0, 0xB0), 14, true);
        TextContrast::check(*panel, text);
    }
}

} // namespace
} // namespace kuvo
