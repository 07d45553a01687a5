// What the network and Bluetooth backends make of the services' values, wrong types included, and the
// kernel's interface list read from a fixture tree.

#include "Platform/Linux/BluezBluetooth.h"
#include "Platform/Linux/NetworkManagerStatus.h"
#include "Platform/Linux/SysfsNetworkLinks.h"

#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using Link = NetworkPath::Link;

// Wraps the text as a D-Bus object path inside a variant. A plain string variant would carry
// another type, and the cases further down show that the type of a value decides whether it
// counts.
QVariant networkReadingsPath(const char* path) {
    return QVariant::fromValue(QDBusObjectPath(QLatin1String(path)));
}

// The same for a list of object paths, kept as one typed list so that the variant holds
// QList<QDBusObjectPath> and not a list of strings.
QVariant networkReadingsPaths(std::initializer_list<const char*> paths) {
    QList<QDBusObjectPath> list;
    for (const char* path : paths)
        list << QDBusObjectPath(QLatin1String(path));
    return QVariant::fromValue(list);
}

// Gives the reading that the cases start from: one wireless connection over /d/wlan0, and three
// known devices. The primary may name a connection that is not in the map yet; a case using
// "/a/eth" or "/a/wg" has to add that entry before calling pathOf().
NetworkManagerStatus::Reading networkReadingsOf(uint state, const char* primary) {
    NetworkManagerStatus::Reading reading;
    reading.manager = {{QStringLiteral("State"), state},
                       {QStringLiteral("PrimaryConnection"), networkReadingsPath(primary)}};
    // This entry stays in the reading even when another connection is the primary one, and the
    // WireGuard case needs it there.
    reading.connections["/a/wifi"] = {{QStringLiteral("Type"), QStringLiteral("802-11-wireless")},
                                      {QStringLiteral("Devices"), networkReadingsPaths({"/d/wlan0"})}};
    reading.devices["/d/wlan0"] = {{QStringLiteral("DeviceType"), 2u}};
    reading.devices["/d/eth0"] = {{QStringLiteral("DeviceType"), 1u}};
    reading.devices["/d/wg0"] = {{QStringLiteral("DeviceType"), 29u}};
    return reading;
}

TEST(NetworkManagerReadingTest, LinkAndVPN) {
    EXPECT_EQ(NetworkManagerStatus::pathOf(networkReadingsOf(70, "/a/wifi")),
              (NetworkPath{Link::wifi, false, {}}));
    // Below "connected (local)": no link, whatever is active.
    EXPECT_EQ(NetworkManagerStatus::pathOf(networkReadingsOf(40, "/a/wifi")).link, Link::none);
    // Together with the line before, this puts the threshold above 40 and no higher than 50.
    EXPECT_EQ(NetworkManagerStatus::pathOf(networkReadingsOf(50, "/a/wifi")).link, Link::wifi);

    auto wired = networkReadingsOf(70, "/a/eth");
    // The wireless connection is still present, so the result has to follow PrimaryConnection and
    // not just any connection in the map.
    wired.connections["/a/eth"] = {{QStringLiteral("Type"), QStringLiteral("802-3-ethernet")},
                                   {QStringLiteral("Devices"), networkReadingsPaths({"/d/eth0"})}};
    EXPECT_EQ(NetworkManagerStatus::pathOf(wired).link, Link::ethernet);

    // A WireGuard primary: the VPN is on and the link is the device under it.
    auto tunnel = networkReadingsOf(70, "/a/wg");
    tunnel.connections["/a/wg"] = {{QStringLiteral("Type"), QStringLiteral("wireguard")},
                                   {QStringLiteral("Devices"), networkReadingsPaths({"/d/wg0"})}};
    // The tunnel's own device list holds only /d/wg0, so the expected wifi can come only from the
    // wireless connection and device in the base reading.
    EXPECT_EQ(NetworkManagerStatus::pathOf(tunnel), (NetworkPath{Link::wifi, true, {}}));
    // A plug-in VPN names the device it runs over.
    auto plugin = networkReadingsOf(70, "/a/vpn");
    plugin.connections["/a/vpn"] = {{QStringLiteral("Type"), QStringLiteral("vpn")},
                                    {QStringLiteral("Devices"), networkReadingsPaths({"/d/eth0"})}};
    // The opposite of the WireGuard case: here the connection's own device, /d/eth0, gives the
    // link, and the wireless connection beside it must not win.
    EXPECT_EQ(NetworkManagerStatus::pathOf(plugin), (NetworkPath{Link::ethernet, true, {}}));

    // Wrong types: no state is no link; a type that is no text is no VPN; an unknown primary is some link.
    auto wrong = networkReadingsOf(70, "/a/wifi");
    // QVariant would turn the text "70" into the number 70 if asked to. Expecting no link
    // therefore pins a check of the stored type, not a lenient conversion.
    wrong.manager[QStringLiteral("State")] = QStringLiteral("70");
    EXPECT_EQ(NetworkManagerStatus::pathOf(wrong).link, Link::none);
    auto odd = networkReadingsOf(70, "/a/other");
    // Both values have the wrong type: the number 7 for the kind, and text where a list of paths
    // belongs. State 70 still says that there is a connection, so the link is "other" and not
    // "none".
    odd.connections["/a/other"] = {{QStringLiteral("Type"), 7},
                                   {QStringLiteral("Devices"), QStringLiteral("x")}};
    EXPECT_EQ(NetworkManagerStatus::pathOf(odd), (NetworkPath{Link::other, false, {}}));
}

TEST(BluezReadingTest, DeviceValuesOfWrongTypesReadAsAbsent) {
    // The address goes in as lower case and is expected back as upper case. The percentage is
    // stored as a uchar because D-Bus sends a byte here, and 120 comes through without being cut
    // to 100.
    BluezBluetooth::Interfaces good{
        {QStringLiteral("org.bluez.Device1"),
         {{QStringLiteral("Address"), QStringLiteral("aa:bb:cc:dd:ee:ff")},
          {QStringLiteral("Alias"), QStringLiteral("Keys")},
          {QStringLiteral("Icon"), QStringLiteral("input-keyboard")},
          {QStringLiteral("Connected"), true},
          {QStringLiteral("Modalias"), QStringLiteral("bluetooth:v004Cp0267d0001")}}},
        {QStringLiteral("org.bluez.Battery1"),
         {{QStringLiteral("Percentage"), QVariant::fromValue(uchar(120))}}}};
    const auto device = BluezBluetooth::deviceOf(QStringLiteral("/org/bluez/hci0/dev_1"), good);
    ASSERT_TRUE(device);
    EXPECT_EQ(*device, (BluetoothDeviceInfo{QStringLiteral("/org/bluez/hci0/dev_1"),
                                            QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("Keys"),
                                            QStringLiteral("input-keyboard"), true,
                                            QStringLiteral("bluetooth:v004Cp0267d0001"), 120}));

    // QVariant could convert each of these wrong values: 5 to "5", a list of one string to that
    // string, "true" to true, and "80" to 80. The expectations below fail if deviceOf() relies on
    // such conversions.
    BluezBluetooth::Interfaces bad{
        {QStringLiteral("org.bluez.Device1"),
         {{QStringLiteral("Alias"), 5},
          {QStringLiteral("Name"), QStringLiteral("Fallback name")},
          {QStringLiteral("Icon"), QStringList{QStringLiteral("input-mouse")}},
          {QStringLiteral("Connected"), QStringLiteral("true")}}},
        {QStringLiteral("org.bluez.Battery1"), {{QStringLiteral("Percentage"), QStringLiteral("80")}}}};
    const auto odd = BluezBluetooth::deviceOf(QStringLiteral("/x"), bad);
    // There is no Address at all here, yet a device is still expected.
    ASSERT_TRUE(odd);
    // An alias of the wrong type is treated like a missing one, so Name takes its place.
    EXPECT_EQ(odd->alias, QStringLiteral("Fallback name"));
    EXPECT_TRUE(odd->icon.isEmpty());
    EXPECT_FALSE(odd->connected);
    EXPECT_FALSE(odd->battery.has_value());
    // What makes an object a device is the Device1 interface; the adapter itself has none and
    // gives no value.
    EXPECT_FALSE(BluezBluetooth::deviceOf(QStringLiteral("/org/bluez/hci0"),
                                          {{QStringLiteral("org.bluez.Adapter1"), {}}}));
}

// Writes one interface into the fixture tree. Calling it again for the same name overwrites its
// state files but leaves the marks that are already there.
void networkReadingsInterface(const QTemporaryDir& root, const char* name, const char* state,
                              std::initializer_list<const char*> marks, const char* carrier = "1") {
    const QString folder = root.filePath(QStringLiteral("class/net/") + QLatin1String(name));
    // QFile does not create missing folders, so the path has to exist before the files are opened.
    QDir().mkpath(folder);
    for (const auto& [file, content] : {std::pair{"operstate", state}, std::pair{"carrier", carrier}}) {
        QFile out(folder + QLatin1Char('/') + QLatin1String(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(content) + '\n');
    }
    // Marks such as "device" and "wireless" are empty folders; they carry no content, so only
    // their presence can matter.
    for (const char* mark : marks)
        QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(mark));
}

TEST(SysfsNetworkLinksTest, UpInterfacesMakeTheLink) {
    QTemporaryDir root;
    networkReadingsInterface(root, "lo", "unknown", {});
    SysfsNetworkLinks links(root.path());
    // The loopback interface has a carrier and still counts for nothing. The VPN field is expected
    // to be nullopt in the full comparisons here, even with a tunnel present, which means "not
    // known" and not "off".
    EXPECT_EQ(links.read(), (NetworkPath{Link::none, std::nullopt, {}}));

    networkReadingsInterface(root, "wlp2s0", "up", {"device", "wireless"});
    networkReadingsInterface(root, "enp3s0", "down", {"device"}, "0");
    networkReadingsInterface(root, "tun0", "unknown", {});
    // tun0 counts although its state is "unknown", because its carrier is 1; enp3s0 is down and is
    // left out. The names come back sorted, not in the order they were created.
    EXPECT_EQ(links.read(),
              (NetworkPath{Link::wifi, std::nullopt, {QStringLiteral("tun0"), QStringLiteral("wlp2s0")}}));

    // The same links object must see the rewritten files, so read() cannot keep its first answer.
    // The wireless interface is still up, which makes this a check that ethernet goes first.
    networkReadingsInterface(root, "enp3s0", "up", {"device"});
    EXPECT_EQ(links.read().link, Link::ethernet);

    QTemporaryDir virtualOnly;
    networkReadingsInterface(virtualOnly, "wg0", "unknown", {});
    // Same state as wg0 but with carrier 0, so it is missing from the expected names.
    networkReadingsInterface(virtualOnly, "veth1", "unknown", {}, "0");
    EXPECT_EQ(SysfsNetworkLinks(virtualOnly.path()).read(),
              (NetworkPath{Link::other, std::nullopt, {QStringLiteral("wg0")}}));
}

} // namespace
} // namespace kuvo
