#pragma once

// The performance services over a fixture tree on a fake clock, with fake power sources and
// notifications, for the views' tests.

#include "Fakes/FakeClock.h"
#include "Fakes/FakeNotifications.h"
#include "Fakes/FakePowerSources.h"
#include "Fakes/FakeScheduler.h"
#include "Features/Performance/PerformanceServices.h"
#include "Features/Performance/PerformanceTestSupport.h"
#include "Support/Defaults.h"
#include "Support/Notifier.h"

#include <QDir>

namespace kuvo::performance {

// Six processors whose busy and idle ticks the test sets.
inline QByteArray procStat(int busy, int idle) {
    QByteArray text = "cpu  0 0 0 0 0 0 0 0 0 0\n";
    for (int core = 0; core < 6; ++core)
        text += QStringLiteral("cpu%1 %2 0 0 %3 0 0 0 0 0 0\n").arg(core).arg(busy).arg(idle).toUtf8();
    return text;
}

struct ViewServices {
    explicit ViewServices(const char* fixtureName = "hybrid-laptop") : tree(fixtureName) {
        tree.write("proc/stat", procStat(0, 0));
    }

    // A battery at `percent`, on the charger or not, with 200 minutes left when unplugged.
    void setBattery(int percent, bool pluggedIn) {
        PowerSourceDescription battery;
        battery.type = QString::fromLatin1(PowerSourceDescription::internalBattery);
        battery.currentCapacity = percent;
        battery.maxCapacity = 100;
        battery.isCharging = pluggedIn;
        battery.powerSourceState = QString::fromLatin1(pluggedIn ? PowerSourceDescription::acPower
                                                                 : PowerSourceDescription::batteryPower);
        if (!pluggedIn) battery.timeToEmpty = 200;
        power.setSources(std::vector{battery});
    }

    Tree tree;
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    Defaults defaults;
    FakePowerSources power;
    FakeNotifications notifications;
    Notifier notifier{notifications};
    PerformanceServices services{{clock,
                                  scheduler,
                                  defaults,
                                  power,
                                  notifier,
                                  tree.root(),
                                  QDir::tempPath().toStdString(),
                                  {},
                                  atOnce}};
};

} // namespace kuvo::performance
