// The keep-awake page drawn as the snapshot renderer draws it, light and dark, idle and with a session and
// an ending notice, written under <build>/pictures/keepawake/ for review. The renderer's own run draws
// this page light only.

#include "App/FeatureManager.h"
#include "App/Snapshots.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "KuvoKit/KuvoColor.h"
#include "KuvoKit/KuvoLabel.h"
#include "Support/Localization.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

class KeepAwakePagePictures : public ::testing::Test {
protected:
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // Draws the page in both looks as "<name>-claro.png" and "<name>-escuro.png" and checks, in each, that
    // no text is cut short and that every text stands out from the page.
    void draw(const QString& name) {
        const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/keepawake");
        ASSERT_TRUE(QDir().mkpath(folder));
        const std::unique_ptr<std::FILE, FileCloser> quiet(std::fopen("/dev/null", "w"));
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            const Snapshots::Job job{QStringLiteral("keepawake"), dark};
            const std::unique_ptr<QWidget> canvas(
                Snapshots::buildCanvas(job, manager.all(), test.defaults, nullptr, navigation));
            ASSERT_TRUE(canvas);
            canvas->show();
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            const QString path =
                QStringLiteral("%1/%2-%3.png")
                    .arg(folder, name, dark ? QStringLiteral("escuro") : QStringLiteral("claro"));
            EXPECT_TRUE(Snapshots::save(*canvas, path, quiet.get()));
            checkTexts(*canvas, dark);
        }
    }

    // The ink as it lands on the page: a translucent text colour is mixed with what lies below.
    static int lightnessOn(const QColor& ink, const QColor& background) {
        const double alpha = ink.alphaF();
        return static_cast<int>(alpha * ink.lightness() + (1 - alpha) * background.lightness());
    }

    static void checkTexts(const QWidget& canvas, bool dark) {
        const QColor background = canvas.palette().color(QPalette::Window);
        const auto readable = [&](const QColor& ink) {
            return std::abs(lightnessOn(ink, background) - background.lightness()) >= 60;
        };
        for (const QLabel* label : canvas.findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            const std::string text = label->text().toStdString();
            if (!label->wordWrap()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << "cut short: " << text;
            }
            EXPECT_TRUE(readable(label->palette().color(QPalette::WindowText)))
                << (dark ? "dark" : "light") << " text hard to read: " << text;
        }
        for (const QAbstractButton* button : canvas.findChildren<QAbstractButton*>()) {
            if (button->isVisible() && !button->text().isEmpty()) {
                EXPECT_GE(button->width(), button->sizeHint().width())
                    << "button cut short: " << button->text().toStdString();
            }
        }
        for (const QLineEdit* field : canvas.findChildren<QLineEdit*>()) {
            if (!field->isVisible()) continue;
            EXPECT_GE(field->width(), QFontMetrics(field->font()).horizontalAdvance(field->text()))
                << "field cut short: " << field->text().toStdString();
            EXPECT_TRUE(readable(field->palette().color(QPalette::Text)))
                << (dark ? "dark" : "light") << " field hard to read: " << field->text().toStdString();
        }
    }

    TestPlatform test;
    FeatureManager manager{test.context};
    Defaults scratch;
    SettingsNavigation navigation{&scratch};
};

TEST_F(KeepAwakePagePictures, Idle) {
    draw(QStringLiteral("keepawake"));
}

TEST_F(KeepAwakePagePictures, SessionRunningAfterAnEndingTheUserDidNotAskFor) {
    KeepAwakeFeature& keepAwake = manager.keepAwake();
    keepAwake.activate(900);
    test.scheduler->advance(900s); // the timer ends it and leaves the notice
    ASSERT_TRUE(keepAwake.lastEnding());
    draw(QStringLiteral("keepawake-ending"));
    keepAwake.activate(5400);
    keepAwake.setAwakeWhilePluggedIn(true);
    ASSERT_TRUE(keepAwake.isActive());
    draw(QStringLiteral("keepawake-session"));
}

} // namespace
} // namespace kuvo
