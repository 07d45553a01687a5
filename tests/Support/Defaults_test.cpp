#include "Support/Defaults.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(Defaults, AbsentKeyReadsRegisteredThenCodedDefaultAndClampsBounds) {
    Defaults defaults;
    const Setting<int> delay{"notch.hoverDelay", 300, 0, 2000};
    EXPECT_EQ(defaults.value(delay), 300);
    defaults.registerDefaults({{QStringLiteral("notch.hoverDelay"), 150}});
    EXPECT_EQ(defaults.value(delay), 150);
    EXPECT_FALSE(defaults.contains(QStringLiteral("notch.hoverDelay")));
    defaults.set(QStringLiteral("notch.hoverDelay"), 99999);
    EXPECT_EQ(defaults.value(delay), 2000);
    defaults.set(QStringLiteral("notch.hoverDelay"), "not a number");
    EXPECT_EQ(defaults.value(delay), 150); // unreadable stored value: the registered default
}

TEST(Defaults, TypedReadsConvertLikeUserDefaults) {
    struct Case {
        Defaults::Json stored;
        std::optional<bool> boolean;
        std::optional<qint64> integer;
    };
    const std::vector<Case> cases{
        {true, true, 1},
        {false, false, 0},
        {0, false, 0},
        {2.7, true, 2},
        {"YES", true, {}},
        {"true", true, {}},
        {"0", false, 0},
        {"no", false, {}},
        {"12", true, 12},
        {Defaults::Json::object(), {}, {}},
        {Defaults::Json::array(), {}, {}},
    };
    for (const auto& c : cases) {
        Defaults defaults;
        defaults.set(QStringLiteral("k"), c.stored);
        EXPECT_EQ(defaults.boolean(QStringLiteral("k")), c.boolean) << c.stored.dump();
        EXPECT_EQ(defaults.integer(QStringLiteral("k")), c.integer) << c.stored.dump();
    }
}

TEST(Defaults, ChangesAreAnnouncedOnlyWhenTheValueChanges) {
    Defaults defaults;
    QSignalSpy spy(&defaults, &Defaults::changed);
    defaults.set(QStringLiteral("a"), 1);
    defaults.set(QStringLiteral("a"), 1);
    defaults.remove(QStringLiteral("missing"));
    defaults.remove(QStringLiteral("a"));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("a"));
}

TEST(Defaults, WritesThroughToAnOwnerOnlyFileThatTheNextRunReads) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("suite"));
    const QString path = folder + QStringLiteral("/defaults.json");
    {
        Defaults defaults(path);
        defaults.set(QStringLiteral("feature.notch.enabled"), false);
        defaults.set(QStringLiteral("app.language"), "es");
    }
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QFile::permissions(folder) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Defaults reread(path);
    EXPECT_EQ(reread.boolean(QStringLiteral("feature.notch.enabled")), false);
    EXPECT_EQ(reread.string(QStringLiteral("app.language")), QStringLiteral("es"));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size() == 1) << "no temporary file left";
}

TEST(Defaults, UnreadableFileIsSetAsideAndNeverOverwritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    for (const QByteArray& broken : {QByteArray("{\"a\": tru"), QByteArray("[1, 2]")}) {
        writeAll(path, broken);
        Defaults defaults(path);
        EXPECT_FALSE(defaults.contains(QStringLiteral("a")));
        defaults.set(QStringLiteral("b"), 2);

        const auto aside =
            QDir(dir.path()).entryList({QStringLiteral("defaults.json.corrupt-*")}, QDir::Files);
        ASSERT_FALSE(aside.isEmpty());
        bool kept = false;
        for (const QString& name : aside)
            kept = kept || readAll(dir.filePath(name)) == broken;
        EXPECT_TRUE(kept) << "the unreadable content survives beside the new file";
        EXPECT_EQ(Defaults(path).integer(QStringLiteral("b")), 2);
    }
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("defaults.json.corrupt-*")}, QDir::Files).size(), 2)
        << "a second set-aside in the same second takes a fresh name";
}

} // namespace
} // namespace kuvo
