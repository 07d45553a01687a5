// Installed applications read from a fixture tree of desktop entries under temporary XDG folders.

#include "Fakes/TestPlatform.h"
#include "Features/CommandBar/CommandBarFeature.h"
#include "Platform/Linux/XdgApplications.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kuvo {
namespace {

// Points the four XDG variables at a temporary tree for the length of a test: "home" and "usr"
// hold the data folders, "config" and "etc" the configuration. Tests call defaultFolders() in
// their bodies, after SetUp, so the scan finds the fixture's files and not those of the machine.
class ApplicationScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before they are overwritten, in the same order as the names in TearDown, which
        // pairs them by index.
        saved_ = {qgetenv("XDG_DATA_HOME"), qgetenv("XDG_DATA_DIRS"), qgetenv("XDG_CONFIG_HOME"),
                  qgetenv("XDG_CONFIG_DIRS")};
        qputenv("XDG_DATA_HOME", (root.path() + "/home").toUtf8());
        qputenv("XDG_DATA_DIRS", (root.path() + "/usr").toUtf8());
        qputenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", (root.path() + "/etc").toUtf8());
    }
    void TearDown() override {
        const char* names[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};
        // A null array means the variable was not set before. Putting back an empty value would
        // leave it set, so it is removed instead.
        for (int i = 0; i < 4; ++i)
            saved_[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved_[i]);
    }

    // Creates missing parent folders. A failed ASSERT in here leaves only this helper, and the
    // test itself goes on.
    void write(const QString& relative, const QByteArray& contents) {
        const QString path = root.path() + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // The smallest entry the tests expect to be listed. The extra text lands in the same group, so
    // it must consist of whole lines ending in a newline.
    void app(const QString& relative, const QString& name, const QByteArray& extra = {}) {
        write(relative, "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=true\n" + extra);
    }
    QStringList names(const Applications& apps) {
        QStringList result;
        for (const auto& entry : CommandBarFeature::applications(apps))
            result << entry.name;
        return result;
    }

    QTemporaryDir root;
    std::array<QByteArray, 4> saved_;
};

TEST_F(ApplicationScanTest, ListsWhatThisDesktopCanRunFileManagerFirst) {
    // The scan below runs for a desktop named "Openbox", which decides the entries with OnlyShowIn
    // and NotShowIn: "KDE;Openbox;" is kept, "KDE;" alone is not.
    app("usr/applications/editor.desktop", "Editor");
    app("home/applications/editor.desktop", "My Editor"); // the user's folder wins for the same id
    app("usr/applications/twin-one.desktop", "Twin");
    app("usr/applications/twin-two.desktop", "Twin"); // first display name wins
    app("usr/applications/zfiles.desktop", "Zed Files");
    app("usr/applications/hidden.desktop", "Hidden", "Hidden=true\n");
    app("usr/applications/nodisplay.desktop", "No Display", "NoDisplay=true\n");
    app("usr/applications/tryexec.desktop", "Missing Program", "TryExec=/nonexistent/program\n");
    app("usr/applications/tryexec-ok.desktop", "Present Program", "TryExec=true\n");
    app("usr/applications/only.desktop", "Only Elsewhere", "OnlyShowIn=KDE;\n");
    app("usr/applications/onlyhere.desktop", "Only Here", "OnlyShowIn=KDE;Openbox;\n");
    app("usr/applications/not.desktop", "Not Here", "NotShowIn=Openbox;\n");
    // The quote in Exec is never closed, so there is no command to run and the entry is left out.
    write("usr/applications/quote.desktop",
          "[Desktop Entry]\nType=Application\nName=Open Quote\nExec=run \"a b\n");
    // An unknown field code, %z, also keeps an entry off the list.
    write("usr/applications/code.desktop", "[Desktop Entry]\nType=Application\nName=Odd Code\nExec=run %z\n");
    // The lone byte 0xe9 is not valid UTF-8. The entry is still listed, with U+FFFD in place of
    // that byte.
    write("usr/applications/latin1.desktop", "[Desktop Entry]\nType=Application\nName=Caf\xe9\nExec=true\n");
    // A valid entry followed by 3 MiB of comment (3 << 20 is 3,145,728 bytes), so size alone is
    // what keeps it out.
    write("usr/applications/huge.desktop",
          "[Desktop Entry]\nType=Application\nName=Huge\nExec=true\n" + QByteArray(3 << 20, '#'));
    write("usr/applications/broken.desktop", "no group at all\n\0\xff");
    // The first default is not installed, so the second one counts. That puts "Zed Files" at the
    // front although its name would sort last.
    write("config/mimeapps.list", "[Default Applications]\ninode/directory=gone.desktop;zfiles.desktop;\n");
    QDir(root.path()).mkpath("usr/applications/loop");
    // This link leads back to a folder above it; a scan that followed it without limit would not
    // end.
    QFile::link(root.path() + "/usr/applications", root.path() + "/usr/applications/loop/back");

    const XdgApplications apps(XdgApplications::defaultFolders(), QString(), QStringLiteral("Openbox"));
    const QStringList listed = names(apps);
    EXPECT_EQ(listed.front(), "Zed Files");
    EXPECT_EQ(listed.mid(1), (QStringList{QString::fromUtf8("Caf\uFFFD"), "My Editor", "Only Here",
                                          "Present Program", "Twin"}));
}

TEST_F(ApplicationScanTest, ThousandsOfEntriesAreListedOnce) {
    for (int i = 0; i < 2000; ++i)
        app(QStringLiteral("usr/applications/app%1.desktop").arg(i), QStringLiteral("App %1").arg(i));
    const XdgApplications apps(XdgApplications::defaultFolders(), QString(), QString());
    EXPECT_EQ(names(apps).size(), 2000);
    // This test writes no mimeapps.list, so folders have no default application.
    EXPECT_FALSE(apps.defaultFor(QStringLiteral("inode/directory")));
}

// An application whose icon the theme lacks shows its own picture: the file its entry names, else a PNG or
// XPM of that name in a pixmaps folder, the largest of a set of sizes; none where there is no such file.
TEST_F(ApplicationScanTest, IconsOutsideTheThemeComeFromTheEntryOrThePixmapsFolder) {
    // A complete picture of 2 by 2 red pixels, so a file with these bytes does load.
    const QByteArray xpm = "/* XPM */\nstatic char *x[] = {\"2 2 1 1\", \"a c #FF0000\", \"aa\", \"aa\"};\n";
    // The largest size is written between the two smaller ones, so taking the first or the last
    // file written would not give 48x48.
    write("usr/pixmaps/mini.xterm_32x32.xpm", xpm);
    write("usr/pixmaps/mini.xterm_48x48.xpm", xpm);
    write("usr/pixmaps/mini.xterm_16x16.xpm", xpm);
    write("usr/pixmaps/plain.png", "not really a picture");
    write("home/pixmaps/own.xpm", xpm);
    write("usr/pixmaps/other.xpm", xpm);
    const QString absolute = root.path() + "/elsewhere/icon.xpm";
    write("elsewhere/icon.xpm", xpm);
    // Opening a named pipe for reading blocks until someone writes to it, so a scan that tried
    // would hang the test here.
    ASSERT_EQ(::mkfifo((root.path() + "/usr/pixmaps/fifo.xpm").toUtf8().constData(), 0600), 0);
    app("usr/applications/xterm.desktop", "XTerm", "Icon=mini.xterm\n");
    app("usr/applications/plain.desktop", "Plain", "Icon=plain\n");
    app("usr/applications/own.desktop", "Own", "Icon=own.xpm\n");
    app("usr/applications/absolute.desktop", "Absolute", "Icon=" + absolute.toUtf8() + "\n");
    app("usr/applications/gone.desktop", "Gone", "Icon=/nowhere/icon.png\n");
    app("usr/applications/themed.desktop", "Themed", "Icon=org.example.Themed\n");
    app("usr/applications/fifo.desktop", "Fifo", "Icon=fifo\n");
    app("usr/applications/none.desktop", "None");

    const XdgApplications apps(XdgApplications::defaultFolders(), QString(), QString());
    // For each application name, the icon's path below the temporary folder and whether a picture
    // was loaded from it. Cutting the root's length turns "<root>/usr/pixmaps/plain.png" into
    // "/usr/pixmaps/plain.png", and an empty path stays empty.
    QHash<QString, std::pair<QString, bool>> found;
    for (const auto& [entry, picture] :
         CommandBarFeature::withPictures(CommandBarFeature::applications(apps)))
        found.insert(entry.name, {entry.iconFile.mid(root.path().size()), !picture.isNull()});
    // The two values fail separately: "Plain" has a file that does not load, while "Gone" names a
    // file that does not exist and ends up with no path at all.
    const QHash<QString, std::pair<QString, bool>> expected{
        {"XTerm", {"/usr/pixmaps/mini.xterm_48x48.xpm", true}},
        {"Plain", {"/usr/pixmaps/plain.png", false}}, // not a picture: the symbol shows
        {"Own", {"/home/pixmaps/own.xpm", true}},
        {"Absolute", {"/elsewhere/icon.xpm", true}},
        {"Gone", {"", false}},
        {"Themed", {"", false}},
        {"Fifo", {"", false}}, // not a regular file: never opened
        {"None", {"", false}},
    };
    // Comparing the whole map also catches an application that is missing or one too many.
    EXPECT_EQ(found, expected);
}

} // namespace
} // namespace kuvo
