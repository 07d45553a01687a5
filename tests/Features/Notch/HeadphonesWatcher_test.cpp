// The headphones watcher against a fake sound server and Bluetooth service: the card at once, the report's
// update 0.8 s later, the quiet 20 s, and reports that answer after a stop. Also the report's readings and
// the product symbols.

#include "Fakes/FakeAudioSystem.h"
#include "Fakes/FakeBluetooth.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "Features/Notch/AppleHeadphones.h"
#include "Features/Notch/HeadphonesWatcher.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

TEST(HeadphonesReportTest, HexTable) {
    // The text is an optional sign, an optional 0x and then nothing but hex digits; a sign or
    // prefix with no digits after it gives no value. A doubled prefix is read through. The value
    // must fit an int: 7FFFFFFF is the largest that does, and ten Fs are refused, not cut short.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0x4C", 76},
        {"004C", 76},
        {"4c", 76},
        {"0x004c", 76},
        {"+1F", 31},
        {"-10", -16},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"g1", std::nullopt},
        {"1 2", std::nullopt},
        {"+", std::nullopt},
        {"0x0x2014", 0x2014},
        {"FFFFFFFFFF", std::nullopt},
        {"7FFFFFFF", 0x7FFFFFFF},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(HeadphonesReport::hex(QString::fromLatin1(text)), value) << text;
}

TEST(HeadphonesReportTest, ModaliasTable) {
    using Ids = std::optional<std::pair<int, int>>;
    // A reading needs the bluetooth prefix, then v and p with four hex digits each; the d part may
    // be absent. 004C is 4 × 16 + 12 = 76. The short v4C is refused, and so is v-04C, although
    // hex() by itself takes a minus sign: four characters are not enough, they must be four
    // digits.
    const std::pair<const char*, Ids> cases[] = {
        {"bluetooth:v004Cp2014d0100", Ids({76, 0x2014})},
        {"bluetooth:v000Fp1200d1436", Ids({15, 0x1200})},
        {"bluetooth:v004Cp2019", Ids({76, 0x2019})},
        {"usb:v05ACp0265d0100", std::nullopt},
        {"", std::nullopt},
        {"bluetooth:", std::nullopt},
        {"bluetooth:vZZZZp2014d0100", std::nullopt},
        {"bluetooth:v4Cp2014d0100", std::nullopt},
        {"bluetooth:v-04Cp2014d0100", std::nullopt},
    };
    for (const auto& [text, ids] : cases)
        EXPECT_EQ(HeadphonesReport::modalias(QString::fromLatin1(text)), ids) << text;
}

// Builds a connected headset record. The address serves twice, as it stands and inside the id, and
// an address left unmatched sends the lookup on to the name.
BluetoothDeviceInfo headphonesTestDevice(const char* name, const char* address, const char* modalias,
                                         std::optional<int> battery = std::nullopt, bool connected = true) {
    BluetoothDeviceInfo device;
    // The id takes the address with underscores for colons: AA:00:00:00:00:01 ends as
    // dev_AA_00_00_00_00_01.
    device.id = QStringLiteral("/org/bluez/hci0/dev_") + QString::fromLatin1(address).replace(':', '_');
    device.alias = QString::fromUtf8(name);
    device.address = QLatin1String(address);
    device.modalias = QLatin1String(modalias);
    device.battery = battery;
    device.connected = connected;
    device.icon = QStringLiteral("audio-headset");
    return device;
}

TEST(HeadphonesReportTest, MatchingByAddressThenExactNameThenPrefix) {
    // The order and the odd entries matter: the longer name comes before the shorter one it
    // contains, the speaker is not connected, and the last device has an empty name. Each battery
    // level is different, so the level alone tells which device was picked.
    const std::vector<BluetoothDeviceInfo> devices{
        headphonesTestDevice("AirPods Pro", "AA:00:00:00:00:01", "bluetooth:v004Cp2014d0100", 80),
        headphonesTestDevice("AirPods", "AA:00:00:00:00:02", "bluetooth:v004Cp2013d0100", 40),
        headphonesTestDevice("Speaker", "AA:00:00:00:00:03", "bluetooth:v000Fp1200d0100", 10, false),
        headphonesTestDevice("", "AA:00:00:00:00:04", "bluetooth:v004Cp2002d0100", 5),
    };
    const auto mainOf = [&](const char* address, const char* name) -> std::optional<int> {
        const auto details =
            HeadphonesReport::details(devices, QLatin1String(address), QString::fromUtf8(name));
        // Answers -1 when no device matched, which keeps that case apart from a device that
        // matched but has no level.
        if (!details) return -1;
        return details->main;
    };
    // The address wins over any name.
    EXPECT_EQ(mainOf("aa:00:00:00:00:02", "AirPods Pro"), 40);
    // An exact name anywhere wins over an earlier prefix.
    EXPECT_EQ(mainOf("", "airpods"), 40);
    // Case is ignored for names, as it is for the address above.
    EXPECT_EQ(mainOf("", "AIRPODS PRO"), 80);
    // Prefix either way, first in order.
    EXPECT_EQ(mainOf("", "AirPods Pro de Ana"), 80);
    // A short name works the other way round: it begins both AirPods names, and the first device
    // in the list is taken.
    EXPECT_EQ(mainOf("", "AirPo"), 80);
    // An empty name or key matches nothing, nor a device not connected.
    EXPECT_EQ(mainOf("", ""), -1);
    // The speaker's name matches exactly, so its level of 10 would come back if being connected
    // were not required.
    EXPECT_EQ(mainOf("", "Speaker"), -1);
    // The empty name of the last device is a prefix of every text. Without the rule on empty
    // names, this lookup would find that device and answer 5.
    EXPECT_EQ(mainOf("", "Keyboard"), -1);
    const auto details = HeadphonesReport::details(devices, QStringLiteral("AA:00:00:00:00:01"), {});
    ASSERT_TRUE(details);
    // The vendor and product come from the modalias. The three part levels stay empty, since the
    // device record carries a single battery level, which becomes the main one.
    EXPECT_EQ(*details,
              (HeadphonesReport::Details{76, 0x2014, std::nullopt, std::nullopt, std::nullopt, 80}));
}

TEST(AppleHeadphonesTest, NamesAndProducts) {
    // Stands in for the check on which symbols can be drawn and says yes to everything, so these
    // expectations test the table alone.
    const auto all = [](const QString&) { return true; };
    // A brand word is not required: product names such as Fit Pro and Solo Buds are enough.
    for (const char* name :
         {"AirPods de Ana", "Beats Solo", "Powerbeats", "Studio Buds", "Fit Pro", "Solo Buds"})
        EXPECT_TRUE(AppleHeadphones::looksApple(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(AppleHeadphones::looksApple(QStringLiteral("WH-1000XM4")));

    using S = AppleHeadphones::HeadphoneSymbols;
    const auto q = [](const char* s) { return QString::fromLatin1(s); };
    const S pro{q("airpodspro"), q("airpodpro.left"), q("airpodpro.right"),
                q("airpodspro.chargingcase.wireless")};
    // With no product id the name decides. With a known id the name is ignored, so a renamed
    // headset keeps its picture.
    EXPECT_EQ(AppleHeadphones::symbols(std::nullopt, q("AirPods Pro"), all), pro);
    EXPECT_EQ(AppleHeadphones::symbols(0x2014, q("Renamed"), all), pro);
    EXPECT_EQ(AppleHeadphones::symbols(0x2019, q("x"), all),
              (S{q("airpods.gen4"), q("airpod.gen3.left"), q("airpod.gen3.right"),
                 q("airpods.gen4.chargingcase.wireless")}));
    // A listed-out id falls back on the name.
    EXPECT_EQ(AppleHeadphones::symbols(0x2004, q("AirPods Pro"), all), pro);
    // AirPods Max also starts with AirPods, yet gets its own symbol, so the longer names have to
    // be tried before the plain one. The same care is needed for any product name that contains
    // another.
    EXPECT_EQ(AppleHeadphones::symbols(std::nullopt, q("AirPods Max"), all).product, q("airpodsmax"));
    EXPECT_EQ(AppleHeadphones::symbols(std::nullopt, q("AirPods"), all).product, q("airpods.gen3"));
    EXPECT_EQ(AppleHeadphones::symbols(std::nullopt, q("Powerbeats Pro"), all).product,
              q("beats.powerbeatspro"));
    // Some products have a case picture but none for the single buds. Those sides stay empty, and
    // the card then draws letters in their rings.
    EXPECT_EQ(AppleHeadphones::symbols(std::nullopt, q("Solo Buds"), all),
              (S{q("beats.solobuds"), std::nullopt, std::nullopt, q("beats.solobuds.chargingcase.fill")}));
    EXPECT_EQ(AppleHeadphones::symbols(std::nullopt, q("Beats Studio"), all).product, q("beats.headphones"));
    // A name that fits no product ends at the general headphones symbol, so there is always a
    // product picture to show.
    EXPECT_EQ(AppleHeadphones::symbols(std::nullopt, q("Speaker"), all).product, q("headphones"));
    // What cannot be drawn gives way.
    const auto none = [](const QString&) { return false; };
    // The general symbol comes back even though the check refuses it too: it is the last resort.
    // The sides and the case have no such fallback and become empty.
    EXPECT_EQ(AppleHeadphones::symbols(0x2014, q("x"), none), (S{q("headphones"), {}, {}, {}}));
    // The program draws every symbol the table names.
    for (const int id :
         {0x2002, 0x2013, 0x2019, 0x2014, 0x200A, 0x2003, 0x200B, 0x200D, 0x2005, 0x2006, 0x2011, 0x2012})
        EXPECT_EQ(AppleHeadphones::symbols(id, q("x")), AppleHeadphones::symbols(id, q("x"), all)) << id;
    EXPECT_EQ(AppleHeadphones::symbols(std::nullopt, q("Solo Buds")),
              AppleHeadphones::symbols(std::nullopt, q("Solo Buds"), all));
}

// The watcher is built from the fakes declared above it, so they exist before it and outlive it.
// The scheduler is given the clock, so advancing it both runs what is due and moves the time by
// which the quiet period is measured.
struct HeadphonesFixture : ::testing::Test {
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    FakeAudioSystem audio;
    FakeBluetooth bluetooth;
    HeadphonesWatcher watcher{audio, bluetooth, scheduler, clock};
    std::vector<HeadphonesInfo> connects, updates;

    HeadphonesFixture() {
        // An ordinary built-in output is present in every test and must never raise a card.
        audio.add(sink(1, "Speakers", "builtin", AudioTransport::Bus::builtIn));
        watcher.onConnect = [this](const HeadphonesInfo& info) { connects.push_back(info); };
        watcher.onUpdate = [this](const HeadphonesInfo& info) { updates.push_back(info); };
    }
    // Makes an output that is on Bluetooth unless told otherwise. Without an address the watcher
    // can find the matching Bluetooth device only by name. The id is new at each connection in
    // these tests, while the uid can stay the same.
    static FakeAudioSystem::Device sink(std::uint32_t id, const char* name, const char* uid,
                                        AudioTransport::Bus bus = AudioTransport::Bus::bluetooth,
                                        const char* address = "") {
        FakeAudioSystem::Device device;
        device.device = AudioDevice{id, QString::fromUtf8(name), true, false};
        device.uid = QString::fromLatin1(uid);
        device.transport = AudioTransport{bus, QString::fromLatin1(address)};
        return device;
    }
};

TEST_F(HeadphonesFixture, CardAtOnceThenTheReportsLevels) {
    // The watcher starts before the output is added, because outputs already present at the start
    // are not announced.
    watcher.start();
    bluetooth.put(headphonesTestDevice("AirPods Pro", "AA:00:00:00:00:01", "bluetooth:v004Cp2014d0100", 80));
    audio.add(sink(2, "AirPods Pro", "bluez_sink.AA", AudioTransport::Bus::bluetooth, "AA:00:00:00:00:01"));
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].symbol, QStringLiteral("airpodspro"));
    EXPECT_EQ(connects[0].caseSymbol, QStringLiteral("airpodspro.chargingcase.wireless"));
    // The service already knows the level of 80, but the first card is made from the output's name
    // alone and must not wait for the report, so all levels are empty.
    EXPECT_FALSE(connects[0].main || connects[0].left || connects[0].right || connects[0].caseLevel);
    // Pins the delay to the millisecond: nothing at 799, the update at 800.
    scheduler.advance(799ms);
    EXPECT_TRUE(updates.empty());
    scheduler.advance(1ms);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].main, 80);
    EXPECT_EQ(updates[0].name, QStringLiteral("AirPods Pro"));
    EXPECT_FALSE(updates[0].left.has_value());
}

TEST_F(HeadphonesFixture, RenamedHeadsetCardComesThroughTheReportOnly) {
    watcher.start();
    // The sink gives no address; the name finds the device.
    bluetooth.put(headphonesTestDevice("Gym", "AA:00:00:00:00:05", "bluetooth:v004Cp200Bd0100", 55));
    audio.add(sink(2, "Gym", "bluez_sink.gym"));
    EXPECT_TRUE(connects.empty());
    scheduler.advance(800ms);
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].symbol, QStringLiteral("beats.powerbeatspro"));
    EXPECT_EQ(connects[0].main, 55);
    EXPECT_TRUE(updates.empty());
}

TEST_F(HeadphonesFixture, OtherMakersAndNonBluetoothOutputsGetNoCard) {
    watcher.start();
    // Three outputs are refused for different reasons: a Bluetooth device of another vendor, an
    // AirPods name on the USB bus, and a device whose modalias has the right numbers but not the
    // bluetooth prefix.
    bluetooth.put(headphonesTestDevice("Speaker", "AA:00:00:00:00:06", "bluetooth:v000Fp1200d0100", 90));
    audio.add(sink(2, "Speaker", "bluez_sink.sp", AudioTransport::Bus::bluetooth, "AA:00:00:00:00:06"));
    audio.add(sink(3, "AirPods USB", "usb_sink", AudioTransport::Bus::usb));
    bluetooth.put(headphonesTestDevice("Odd", "AA:00:00:00:00:07", "usb:v004Cp2014d0100", 90));
    audio.add(sink(4, "Odd", "bluez_sink.odd", AudioTransport::Bus::bluetooth, "AA:00:00:00:00:07"));
    // Two seconds is well past the 0.8 s at which the reports run, so a late card would be seen
    // too.
    scheduler.advance(2s);
    EXPECT_TRUE(connects.empty());
    EXPECT_TRUE(updates.empty());
}

TEST_F(HeadphonesFixture, PresentAtStartAndQuickReconnectionsStaySilent) {
    // Added before start(), so it counts as already there and stays silent.
    audio.add(sink(2, "AirPods", "bluez_sink.a"));
    watcher.start();
    scheduler.advance(2s);
    EXPECT_TRUE(connects.empty());

    audio.removeDevice(2);
    audio.add(sink(3, "AirPods", "bluez_sink.a"));
    EXPECT_EQ(connects.size(), 1u); // announced: it was never announced before
    audio.removeDevice(3);
    // The quiet period runs from the announcement just above: a return 19,999 ms later is silent
    // and one at 20,000 ms is announced. The silent return in between must not start the period
    // anew, or the last one would be silent too. The ids are 3, 4 and 5 while name and uid stay,
    // so the period cannot hang on the id.
    scheduler.advance(19999ms);
    audio.add(sink(4, "AirPods", "bluez_sink.a"));
    EXPECT_EQ(connects.size(), 1u);
    audio.removeDevice(4);
    scheduler.advance(1ms);
    audio.add(sink(5, "AirPods", "bluez_sink.a"));
    EXPECT_EQ(connects.size(), 2u);
}

TEST_F(HeadphonesFixture, NoCallAfterStopEvenWhenTheReadAnswersLater) {
    bluetooth.put(headphonesTestDevice("AirPods Pro", "AA:00:00:00:00:01", "bluetooth:v004Cp2014d0100", 80));
    watcher.start();
    audio.add(sink(2, "AirPods Pro", "bluez_sink.pro", AudioTransport::Bus::bluetooth, "AA:00:00:00:00:01"));
    // Stopped before the report is due: it never runs.
    watcher.stop();
    scheduler.advance(1s);
    // The fetch count shows that the waiting report was dropped itself, not only its answer.
    EXPECT_EQ(bluetooth.fetches, 0);
    EXPECT_TRUE(updates.empty());

    // Stopped, and started again, while the read is on its way: its answer is dropped.
    watcher.start();
    // Held fetches are counted but answered only by answerFetches(), which leaves a gap to stop
    // the watcher in.
    bluetooth.holdFetches = true;
    // The new name and uid keep this output clear of the quiet period begun by the one before.
    audio.add(sink(3, "AirPods Max", "bluez_sink.max", AudioTransport::Bus::bluetooth, "AA:00:00:00:00:01"));
    scheduler.advance(800ms);
    EXPECT_EQ(bluetooth.fetches, 1);
    watcher.stop();
    // Starting again before the answer is the hard case: a plain flag for running would be true
    // once more and let the old answer in. An answer has to belong to the run that asked for it.
    watcher.start();
    bluetooth.answerFetches();
    EXPECT_TRUE(updates.empty());

    // A service that does not answer leaves the first card.
    bluetooth.holdFetches = false;
    bluetooth.unanswered = true;
    audio.add(sink(4, "AirPods 3", "bluez_sink.3", AudioTransport::Bus::bluetooth, "AA:00:00:00:00:01"));
    scheduler.advance(800ms);
    EXPECT_TRUE(updates.empty());
}

TEST_F(HeadphonesFixture, AnswerAfterTheWatcherIsGoneIsHarmless) {
    // A second watcher on the same fakes, owned by the test so that it can be destroyed midway.
    // The fixture's own watcher is never started here.
    auto owned = std::make_unique<HeadphonesWatcher>(audio, bluetooth, scheduler, clock);
    int calls = 0;
    owned->onConnect = [&](const HeadphonesInfo&) { ++calls; };
    owned->start();
    bluetooth.holdFetches = true;
    // This name gets its card only through the report, so a call made after the watcher's end
    // would show up in the count.
    bluetooth.put(headphonesTestDevice("Gym", "AA:00:00:00:00:05", "bluetooth:v004Cp200Bd0100", 55));
    audio.add(sink(2, "Gym", "bluez_sink.gym"));
    scheduler.advance(800ms);
    // The watcher dies with its read still on the way. The answer that follows must find that out
    // without touching the watcher.
    owned.reset();
    bluetooth.answerFetches();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace kuvo
