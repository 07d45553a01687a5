/*
 * Builds the keep-awake module over a fake platform and lets tests change its surroundings and
 * read back what it did. make() creates the feature once the constructor has prepared toasts and a
 * single screen. battery() and screens() change the fakes and then run the event loop, so checks
 * can follow at once. Toast texts and symbols land in two parallel lists.
 */
#pragma once

#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Support/Notifier.h"
#include "Support/Toast.h"

#include <QCoreApplication>
#include <QStringList>
#include <memory>

namespace kuvo {

// A keep-awake module on the fake platform, with the context's notifier and toast capturing what the
// module says. Queued deliveries (battery states) run in settle().
class KeepAwakeHarness {
public:
    KeepAwakeHarness() {
        test.defaults.set(QString::fromUtf8(Toast::styleKey), 1);
        test.toast.setNotchPresenter([this](const QString& text, const QString& symbol, double, auto) {
            toasts << text;
            toastSymbols << symbol;
            return true;
        });
        test.displays->setSingleScreen(1440, 900);
    }
    // Ends the feature while the toast lists still exist, since the presenter writes into them.
    ~KeepAwakeHarness() { feature.reset(); }

    // A second call destroys the earlier feature, so references to it become invalid.
    KeepAwakeFeature& make() {
        feature = std::make_unique<KeepAwakeFeature>(test.context);
        settle();
        return *feature;
    }
    static void settle() {
        // Repeated passes also run work that an earlier delivery queued.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void battery(int level, bool pluggedIn, bool charging = false) {
        test.powerSources->setBattery(level, pluggedIn, charging);
        settle();
    }
    void screens(int count) {
        std::vector<DisplayInfo> list;
        // Screens stand side by side: with two, the second starts at x = 1440.
        for (int i = 0; i < count; ++i)
            list.push_back({QStringLiteral("screen-%1").arg(i), QRectF(1440.0 * i, 0, 1440, 900),
                            QRectF(1440.0 * i, 0, 1440, 900), 1.0, i == 0});
        test.displays->setScreens(list);
        settle();
    }
    int systemAssertions() const {
        return test.powerAssertions->heldCount(PowerAssertionKind::preventIdleSystemSleep);
    }
    int displayAssertions() const {
        return test.powerAssertions->heldCount(PowerAssertionKind::preventIdleDisplaySleep);
    }
    const std::vector<NotificationRequest>& posted() const { return test.notifications->posted; }

    TestPlatform test;
    QStringList toasts;
    QStringList toastSymbols;
    std::unique_ptr<KeepAwakeFeature> feature;
};

} // namespace kuvo
