// "--snapshots DIR" in the real program, off screen: the fourteen pictures in order and at their sizes, one
// line each, and the user's settings as they were.

#include "DesktopSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Runs the real program once with "--snapshots" in a temporary home and keeps what is needed to
// compare before and after. run() plants the settings and layouts, records the data folder, starts
// the program and returns its printed lines. The paths and bytes that stored(), traySuite() and
// the data comparison rely on are set by run(), so it has to come first. Each instance has its own
// root folder, so runs do not affect each other.
struct NotchSnapshotRun {
    QTemporaryDir root;
    QString settings;
    QByteArray before = R"({"didFinishOnboarding": true, "notch.sneakPeek": false})";

    // The exit code becomes -1 when the program has not ended within 120 seconds, so a hang fails
    // the same check as a bad exit.
    QStringList run(const QStringList& extra, int* exitCode) {
        const QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
        const QString folder = environment.value("XDG_CONFIG_HOME") + "/com.kelvorand.kuvo.control";
        QDir().mkpath(folder);
        settings = folder + "/com.kelvorand.kuvo.control.json";
        QFile file(settings);
        file.open(QIODevice::WriteOnly);
        file.write(before);
        file.close();
        // Saved layouts from before slots existed: opened to write, the store would give them theirs.
        dataHome = environment.value("XDG_DATA_HOME");
        QDir().mkpath(dataHome + "/Kuvo Control");
        QFile layouts(dataHome + "/Kuvo Control/layouts.json");
        layouts.open(QIODevice::WriteOnly);
        layouts.write(R"([{"id":"0F6A1D1E-6B1C-4C57-9E6B-2D0C1A9E7B11","name":"Work","screenCount":1,)"
                      R"("savedAt":10.5,"windows":[{"bundleID":"org.example.editor","appName":"Editor",)"
                      R"("title":"Notes","x":0,"y":0,"width":800,"height":600}]}])");
        // Closing writes out the buffered bytes; the snapshot of the folder on the next line would
        // otherwise miss them.
        layouts.close();
        dataBefore = files(dataHome);
        QProcessEnvironment offscreen = environment;
        offscreen.insert("QT_QPA_PLATFORM", "offscreen");
        QDir().mkpath(temporary());
        // Temporary files land inside the root, where the test can look for leftovers without
        // meeting those of other programs.
        offscreen.insert("TMPDIR", temporary());
        desktop::AppProcess process(QStringList{"--snapshots", out()} + extra, offscreen);
        process.allowWarning(QRegularExpression(
            QStringLiteral("No such signal QPlatformNativeInterface::systemTrayWindowChanged")));
        *exitCode = process.waitForExit(120s).value_or(-1);
        // Skipping empty parts drops the piece after the last newline, so the number of entries
        // equals the number of printed lines.
        return QString::fromUtf8(process.output()).split('\n', Qt::SkipEmptyParts);
    }
    QString out() const { return root.filePath("pictures"); }
    // Every file below `folder` with its bytes.
    static std::map<QString, QByteArray> files(const QString& folder) {
        std::map<QString, QByteArray> found;
        // Hidden and system entries are included, so a stray lock or dot file shows up as a
        // difference too.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Relative paths as keys let two maps be compared directly: a file added, removed or
            // changed makes them unequal.
            found[QDir(folder).relativeFilePath(path)] = read(path);
        }
        return found;
    }
    QString dataHome;
    std::map<QString, QByteArray> dataBefore;
    QString temporary() const { return root.filePath("tmp"); }
    static QByteArray read(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a missing tray suite fails the searches
        // for its names.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray stored() const { return read(settings); }
    QByteArray traySuite() const {
        return read(QFileInfo(settings).dir().filePath("com.kelvorand.kuvo.control.snapshots.json"));
    }
};

TEST(NotchSnapshots, FourteenPicturesInOrderAndTheSettingsUntouched) {
    KUVO_REQUIRE_DESKTOP();
    NotchSnapshotRun run;
    int exitCode = -1;
    const QStringList lines = run.run({}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    const QStringList expected{"notch-media.png 681×232",     "notch-tray.png 681×232",
                               "notch-calendar.png 681×232",  "notch-sound.png 681×232",
                               "notch-timer.png 681×232",     "notch-performance.png 681×232",
                               "notch-headphones.png 681×232"};
    // Fatal, because the fixed places 12 and 13 are read below and at() must stay in range.
    ASSERT_EQ(lines.size(), 14) << lines.join('\n').toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines.at(i), QStringLiteral("📸 ") + expected.at(i));
    // The notices are looked up anywhere in the list. With places 0 to 6, 12 and 13 checked
    // separately, these five fill 7 to 11, in whatever order.
    for (const char* notice : {"musica", "volume", "rede", "permissao", "pronto"})
        EXPECT_TRUE(lines.contains(QStringLiteral("📸 pilwick-aviso-%1.png 542×98").arg(notice)))
            << notice;
    EXPECT_EQ(lines.at(12), QStringLiteral("📸 pilwick-galeria.png 980×260"));
    // Only the menu's width is fixed here; its height is left open.
    EXPECT_TRUE(lines.at(13).startsWith(QStringLiteral("📸 menu.png 380×"))) << lines.at(13).toStdString();
    EXPECT_EQ(QDir(run.out()).entryList(QDir::Files).size(), 14);
    // Compared byte for byte, so even saving the same values in another layout would fail.
    EXPECT_EQ(run.stored(), run.before);
    EXPECT_EQ(NotchSnapshotRun::files(run.dataHome), run.dataBefore) << "the user's data folder was written";
    // The tray's sample files went with their folder; their entries stay in the run's own suite.
    EXPECT_TRUE(QDir(run.temporary()).entryList({"vezazezudod-snapshots-*"}, QDir::AllEntries).isEmpty());
    const QByteArray suite = run.traySuite();
    for (const char* name : {"Quarterly report.pdf", "Cover.png", "Meeting notes.txt"})
        EXPECT_TRUE(suite.contains(name)) << name << " in " << suite.toStdString();

    // The open notch is drawn: black in the middle of its top edge.
    const QImage media(QDir(run.out()).filePath("notch-media.png"));
    EXPECT_EQ(qGray(media.pixel(media.width() / 2, 5)), 0);
    // qGray ignores alpha, and a fully transparent pixel also gives 0. This check shows that the
    // black was really painted.
    EXPECT_GT(qAlpha(media.pixel(media.width() / 2, 5)), 250);
}

TEST(NotchSnapshots, TheNotchWidthSizesTheOpenNotchAndTheDebugBoxMarksIt) {
    KUVO_REQUIRE_DESKTOP();
    // The widths are text because they go on the command line. From 100 to 240 the option grows by
    // 140 and the picture by 84, which is 0.6 for each unit.
    for (const auto& [width, expected] : {std::pair{"100", 652}, std::pair{"240", 736}}) {
        NotchSnapshotRun run;
        int exitCode = -1;
        const QStringList lines = run.run({"--notch-width", width, "--debug-notch"}, &exitCode);
        EXPECT_EQ(exitCode, 0);
        // Fatal, since first() must not be called on an empty list.
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), QStringLiteral("📸 notch-media.png %1×232").arg(expected));
        // Red over the notch only in the pictures of the open notch.
        const QImage media(QDir(run.out()).filePath("notch-media.png"));
        // Near this spot the first test finds pure black, so a red value above 80 comes from the
        // debug box.
        const QColor top = media.pixelColor(media.width() / 2, 4);
        EXPECT_GT(top.red(), 80) << width;
        // The same spot in a notice serves as the counter-check: the option is on, yet no red may
        // appear.
        const QImage notice(QDir(run.out()).filePath("pilwick-aviso-volume.png"));
        EXPECT_LT(notice.pixelColor(notice.width() / 2, 4).red(), 20) << width;
    }
}

} // namespace
} // namespace kuvo
