// The desktop look against a python3-dbusmock stand-in for the desktop portal's Settings interface on the
// session bus of scripts/with-desktop.

#include "DesktopSupport.h"
#include "Platform/Linux/PortalDesktopLook.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Checks the value mapping on its own first, then runs a live sequence over the bus. Portal owns
// the mock process, while short Python scripts, each run as its own process, give it a Read method
// and make it emit SettingChanged. The live test depends on its order: no portal, then starting
// values through Read, then one signal at a time, with each wait starting from the state the
// previous signal left.
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

// Read answers a variant inside a variant, as the older portals do.
const char* kAddRead = R"(
import dbus
bus = dbus.SessionBus()
mock = dbus.Interface(bus.get_object('org.freedesktop.portal.Desktop', '/org/freedesktop/portal/desktop'),
                      'org.freedesktop.DBus.Mock')
mock.AddMethod('org.freedesktop.portal.Settings', 'Read', 'ss', 'v', '''
values = {('org.freedesktop.appearance', 'color-scheme'): dbus.UInt32(1, variant_level=2),
          ('org.gnome.desktop.interface', 'enable-animations'): dbus.Boolean(False, variant_level=2)}
if (args[0], args[1]) not in values:
    raise dbus.exceptions.DBusException('no such setting', name='org.freedesktop.portal.Error.NotFound')
ret = values[(args[0], args[1])]
''')
)";

// With `-c`, sys.argv[0] is "-c" itself, so the four arguments start at 1. Kind "u" gives a
// UInt32, any other a Boolean that is true only for the exact text "true". Values carry one
// variant level here, against two in Read.
const char* kEmit = R"(
import dbus, sys
bus = dbus.SessionBus()
mock = dbus.Interface(bus.get_object('org.freedesktop.portal.Desktop', '/org/freedesktop/portal/desktop'),
                      'org.freedesktop.DBus.Mock')
group, key, kind, raw = sys.argv[1:5]
value = dbus.UInt32(int(raw), variant_level=1) if kind == 'u' else dbus.Boolean(raw == 'true', variant_level=1)
mock.EmitSignal('org.freedesktop.portal.Settings', 'SettingChanged', 'ssv', [group, key, value])
)";

// Needs a connected session bus, as interface() is null without one. A failed query counts as not
// registered.
bool portalOnBus() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kPortal).value();
}

class Portal {
public:
    Portal() {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The name may not be on the bus yet when the constructor returns; ready() waits for it.
        process_.start(kPython, {QStringLiteral("-m"), QStringLiteral("dbusmock"), kPortal,
                                 QStringLiteral("/org/freedesktop/portal/desktop"),
                                 QStringLiteral("org.freedesktop.portal.Settings")});
    }
    ~Portal() {
        process_.stop();
        EXPECT_TRUE(desktop::waitUntil([] { return !portalOnBus(); }, 10s))
            << "the portal stand-in is still on the bus: the next test would meet it";
    }
    Portal(const Portal&) = delete;
    Portal& operator=(const Portal&) = delete;

    // The order matters: the script looks the mock up by its bus name, so it can run only once
    // that name is registered.
    bool ready() {
        return desktop::waitUntil(portalOnBus, 10s) &&
               desktop::run(kPython, {QStringLiteral("-c"), QString::fromLatin1(kAddRead)}).ok();
    }
    // Static because the script finds the mock by name. True means the signal was sent, not that a
    // listener has handled it, so callers wait afterwards.
    static bool emitChange(const QString& group, const QString& key, const QString& kind,
                           const QString& value) {
        return desktop::run(kPython,
                            {QStringLiteral("-c"), QString::fromLatin1(kEmit), group, key, kind, value})
            .ok();
    }

private:
    desktop::ChildProcess process_;
};

TEST(PortalDesktopLook, ColourSchemeValuesMapToAPreference) {
    EXPECT_EQ(PortalDesktopLook::schemeFromPortal(1u), std::optional<bool>(true));
    // Light is an optional holding false, distinct from the empty one for no preference.
    EXPECT_EQ(PortalDesktopLook::schemeFromPortal(2u), std::optional<bool>(false));
    EXPECT_EQ(PortalDesktopLook::schemeFromPortal(0u), std::nullopt);
    EXPECT_EQ(PortalDesktopLook::schemeFromPortal(7u), std::nullopt);
    EXPECT_EQ(PortalDesktopLook::schemeFromPortal(QVariant()), std::nullopt);
}

TEST(PortalDesktopLook, ReadsThePortalAndFollowsItsChanges) {
    KUVO_REQUIRE_DESKTOP();
    ASSERT_FALSE(portalOnBus()) << "a real portal is running; this test needs the bare desktop";
    {
        // Without a portal nothing is preferred and animations stay on.
        PortalDesktopLook bare;
        EXPECT_EQ(bare.prefersDark(), std::nullopt);
        EXPECT_FALSE(bare.reduceMotion());
    }
    // Declared before `look`, so the mock outlives it.
    Portal portal;
    ASSERT_TRUE(portal.ready());
    PortalDesktopLook look;
    // This only asks that a preference exists; the next check looks at its value. Reduced motion
    // comes from enable-animations being False, as Read has no reduced-motion entry.
    ASSERT_TRUE(desktop::waitUntil([&] { return look.prefersDark() && look.reduceMotion(); }));
    EXPECT_EQ(look.prefersDark(), std::optional<bool>(true));

    ASSERT_TRUE(Portal::emitChange("org.freedesktop.appearance", "color-scheme", "u", "2"));
    ASSERT_TRUE(desktop::waitUntil([&] { return look.prefersDark() == std::optional<bool>(false); }));
    ASSERT_TRUE(Portal::emitChange("org.gnome.desktop.interface", "enable-animations", "b", "true"));
    ASSERT_TRUE(desktop::waitUntil([&] { return !look.reduceMotion(); }));
    // The portal's own reduced-motion setting wins over the animations switch.
    ASSERT_TRUE(Portal::emitChange("org.freedesktop.appearance", "reduced-motion", "u", "1"));
    ASSERT_TRUE(desktop::waitUntil([&] { return look.reduceMotion(); }));
    ASSERT_TRUE(Portal::emitChange("org.freedesktop.appearance", "color-scheme", "u", "0"));
    // Waits for an empty optional: light, set earlier, still holds a value and would not pass.
    ASSERT_TRUE(desktop::waitUntil([&] { return !look.prefersDark(); }));
}

} // namespace
} // namespace kuvo
