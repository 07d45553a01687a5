// The backlight read from a fixture sysfs tree: which device is the built-in one, and files that are
// missing, not numbers or out of range.

#include "Platform/Linux/SysfsBrightness.h"
#include "Platform/Linux/XSettingsData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// Gives each test its own empty sysfs root and fills it one backlight device at a time.
struct BacklightTree : ::testing::Test {
    QTemporaryDir root;

    void device(const QString& name, const QByteArray& type, const QByteArray& value,
                const QByteArray& maximum) {
        const QString folder = root.path() + QStringLiteral("/class/backlight/") + name;
        QDir().mkpath(folder);
        for (const auto& [file, text] :
             {std::pair{"type", type}, {"brightness", value}, {"max_brightness", maximum}}) {
            // A null array means that the file is not created at all, which is how the "missing
            // value" case is made.
            if (text.isNull()) continue;
            QFile out(folder + QLatin1Char('/') + QLatin1String(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text);
        }
    }
    // Builds a new reader each time, so nothing remembered from an earlier tree can affect the
    // answer.
    std::optional<Brightness::Reading> read() const { return SysfsBrightness(root.path()).read(); }
};

TEST_F(BacklightTree, FirmwareBeforePlatformBeforeRaw) {
    EXPECT_FALSE(read());
    device(QStringLiteral("acpi_video0"), "raw\n", "3\n", "15\n");
    // A raw device is good enough while it is the only one.
    EXPECT_EQ(SysfsBrightness(root.path()).device(), QStringLiteral("acpi_video0"));
    device(QStringLiteral("intel_backlight"), "platform\n", "500\n", "1000\n");
    // Added last and also last by name, so only its type can put it first.
    device(QStringLiteral("thinkpad_screen"), "firmware\n", "7\n", "10\n");
    EXPECT_EQ(SysfsBrightness(root.path()).device(), QStringLiteral("thinkpad_screen"));
    const auto reading = read();
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->value, 7);
    EXPECT_EQ(reading->maximum, 10);
}

TEST_F(BacklightTree, BadFilesReadAsNoneOrClamp) {
    struct Case {
        const char* name;
        QByteArray value;
        QByteArray maximum;
        std::optional<int> reads;
    };
    // A value above the maximum is cut down to it, 250 of 100 reading as 100, but a negative one
    // gives no reading and is not raised to 0.
    for (const Case& c :
         {Case{"missing value", QByteArray(), "100", std::nullopt},
          Case{"not a number", "bright", "100", std::nullopt}, Case{"negative", "-4", "100", std::nullopt},
          Case{"maximum 0", "0", "0", std::nullopt},
          Case{"endless digits", QByteArray(4096, '9'), "100", std::nullopt},
          Case{"above the maximum", "250", "100", 100}}) {
        // Without this, a file left by an earlier case could stand in for one that the current
        // case leaves out.
        QDir(root.path() + QStringLiteral("/class")).removeRecursively();
        device(QStringLiteral("panel"), "firmware", c.value, c.maximum);
        const auto reading = read();
        EXPECT_EQ(reading ? std::optional(reading->value) : std::nullopt, c.reads) << c.name;
    }
}

// Builds one integer entry in the XSETTINGS layout: type and padding bytes, name length, padded
// name, serial, value.
QByteArray xsettingsInteger(const QByteArray& name, std::int32_t value, bool bigEndian) {
    const auto word = [&](std::uint32_t v, int bytes) {
        QByteArray out(bytes, '\0');
        // Takes the lowest byte first. A four-byte 1 puts its set byte at index 0 in little-endian
        // order and at index 3 in big-endian order.
        for (int i = 0; i < bytes; ++i)
            out[bigEndian ? bytes - 1 - i : i] = static_cast<char>((v >> (8 * i)) & 0xff);
        return out;
    };
    QByteArray entry;
    entry += '\0';
    entry += '\0';
    entry += word(static_cast<std::uint32_t>(name.size()), 2);
    // Pads the name to a multiple of four: 15 characters get one zero byte and 29 get three. The
    // outer remainder keeps a name that already fits from getting four more.
    entry += name + QByteArray((4 - name.size() % 4) % 4, '\0');
    entry += word(0, 4);
    entry += word(static_cast<std::uint32_t>(value), 4);
    return entry;
}

TEST(XSettingsData, ReadsIntegersInEitherByteOrderAndStopsAtTheEnd) {
    for (const bool big : {false, true}) {
        QByteArray data;
        // The first byte tells the reader the byte order of all numbers that follow.
        data += big ? '\1' : '\0';
        data += QByteArray(3, '\0');
        data += QByteArray(4, '\0'); // serial
        QByteArray count(4, '\0');
        // The number of entries, 2, goes into the lowest byte, whose place depends on the byte
        // order.
        count[big ? 3 : 0] = 2;
        data += count;
        data += xsettingsInteger("Net/CursorBlink", 0, big);
        // The setting that is looked up comes second, so the reader has to step over the first
        // entry with its padding correctly.
        data += xsettingsInteger("Net/EnableInputFeedbackSounds", 1, big);
        EXPECT_EQ(XSettingsData::integer(data, QStringLiteral("Net/EnableInputFeedbackSounds")), 1) << big;
        EXPECT_EQ(XSettingsData::integer(data, QStringLiteral("Net/Absent")), std::nullopt);
        // Two bytes short, the name is still whole but only half of its value is left. The answer
        // must be none, not a number read past the end.
        EXPECT_EQ(XSettingsData::integer(data.left(data.size() - 2),
                                         QStringLiteral("Net/EnableInputFeedbackSounds")),
                  std::nullopt);
    }
}

} // namespace
} // namespace kuvo
