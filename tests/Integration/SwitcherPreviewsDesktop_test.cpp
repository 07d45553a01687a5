// Window pictures through the Composite extension on the real desktop: a preview holds the window's own
// pixels, as `import -window` reads them, and a minimised window gets none.

#include "Integration/DesktopSupport.h"
#include "Integration/OtherClientWindow.h"
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/XCompositeScreenCapture.h"
#include "Platform/Linux/XConnection.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using desktop::waitUntil;

QString previewHex(WindowId id) {
    return QStringLiteral("0x%1").arg(id, 0, 16);
}

// How many colours a picture holds: a window that has drawn its text holds more than one.
int previewColours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

TEST(SwitcherPreviewsDesktop, APreviewIsTheWindowsOwnPixels) {
    KUVO_REQUIRE_DESKTOP();
    const auto x = std::make_shared<XConnection>();
    EwmhWindows windows(x);
    ASSERT_TRUE(windows.isAvailable());
    XCompositeScreenCapture capture(x);

    desktop::OtherClientWindow shown(QStringLiteral("kuvo preview shown"), QStringLiteral("+40+40"));
    desktop::OtherClientWindow hidden(QStringLiteral("kuvo preview hidden"), QStringLiteral("+500+40"));
    std::optional<WindowId> shownId, hiddenId;
    ASSERT_TRUE(
        waitUntil([&] { return (shownId = shown.idIn(windows)) && (hiddenId = hidden.idIn(windows)); }, 10s));
    ASSERT_TRUE(
        desktop::run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), previewHex(*hiddenId)})
            .ok());
    ASSERT_TRUE(waitUntil([&] { return windows.window(*hiddenId)->minimized; }, 10s));
    ASSERT_TRUE(windows.activate(*shownId));
    ASSERT_TRUE(waitUntil([&] { return windows.activeWindow() == shownId; }, 10s));
    // Drawn once mapped: asked for again until the window has painted its text.
    QTemporaryDir folder;
    const QString ownPath = folder.filePath(QStringLiteral("own.png"));
    QImage own;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (!desktop::run(QStringLiteral("import"),
                              {QStringLiteral("-window"), previewHex(*shownId), ownPath})
                     .ok())
                return false;
            own = QImage(ownPath).convertToFormat(QImage::Format_RGB32);
            return previewColours(own) >= 2;
        },
        10s));

    std::optional<ScreenCapture::Images> images;
    capture.captureWindows({*shownId, *hiddenId}, 400,
                           [&](ScreenCapture::Images taken) { images = std::move(taken); });
    ASSERT_TRUE(waitUntil([&] { return images.has_value(); }, 10s));
    EXPECT_FALSE(images->contains(*hiddenId)) << "a minimised window has no picture";
    ASSERT_TRUE(images->contains(*shownId));
    const QImage preview = images->at(*shownId).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(preview.size(), own.size()) << "a window under 400 points is taken at its own size";
    int differing = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x0 = 0; x0 < own.width(); ++x0)
            differing += preview.pixel(x0, y) != own.pixel(x0, y);
    EXPECT_EQ(differing, 0);
    capture.releaseWindows();

    // Released, and asked again: the same pixels without the redirection held in between.
    images.reset();
    capture.captureWindows({*shownId}, 40, [&](ScreenCapture::Images taken) { images = std::move(taken); });
    ASSERT_TRUE(waitUntil([&] { return images.has_value(); }, 10s));
    ASSERT_TRUE(images->contains(*shownId));
    EXPECT_LE(std::max(images->at(*shownId).width(), images->at(*shownId).height()), 40);
    capture.releaseWindows();
}

} // namespace
} // namespace kuvo
