/*
 * Follows a desktop entry from bytes in a file to a started process, and back again for the entry
 * that the login item writes. Parsing undoes the string escapes, and splitting the Exec value then
 * undoes the quoting and fills in field codes, so the tests check those two layers both apart and
 * together. The folder tests build small data trees in a temporary directory and check which entry
 * wins an id, which are listed, how listings follow changes on disk, and what a launched program
 * receives. Some tests redirect XDG variables, which the whole process shares.
 */
#include "Platform/Linux/AutostartLoginItems.h"
#include "Platform/Linux/DesktopEntry.h"
#include "Platform/Linux/XdgApplications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gmock/gmock.h>

namespace kuvo {
namespace {

TEST(DesktopEntryCommandLine, QuotingAndFieldCodes) {
    struct Case {
        const char* exec; // as it stands in the file, before the string escapes are undone
        std::optional<QStringList> argv;
    };
    // The context feeds %i, %c and %k, in that order of its fields. %i turns into two arguments,
    // "--icon" and "calc-icon", while %c and %k give one each.
    const DesktopEntry::LaunchContext context{QStringLiteral("calc-icon"), QStringLiteral("Calculadora"),
                                              QStringLiteral("/apps/calc.desktop")};
    // File and URL codes expand to nothing here. Alone, such a code takes its argument with it;
    // inside a word the rest stays, so "--open=%f" gives "--open=". A quoted "" remains an empty
    // argument. The string escape \s becomes a space before splitting, so a\sb makes two arguments
    // unless quotes surround it. An open quote, an unknown code, a lone percent sign or a line
    // with no program left yields no command line at all.
    const Case cases[] = {
        {"gnome-calculator", QStringList{"gnome-calculator"}},
        {"  firefox   %u  ", QStringList{"firefox"}},
        {"code --new-window %F", QStringList{"code", "--new-window"}},
        {"app --open=%f --x", QStringList{"app", "--open=", "--x"}},
        {"\"/opt/My App/bin/app\" --flag", QStringList{"/opt/My App/bin/app", "--flag"}},
        // In the file a quoted backslash is four: two for the string escape, two for the quoting.
        {R"(sh -c "echo \\"hi\\" \\$HOME \\`x\\` \\\\ done")",
         QStringList{"sh", "-c", R"(echo "hi" $HOME `x` \ done)"}},
        {R"(printf "a\\nb")", QStringList{"printf", R"(a\nb)"}},
        {"app \"\" end", QStringList{"app", "", "end"}},
        {"app 100%% ok", QStringList{"app", "100%", "ok"}},
        {"app %i --name %c %k",
         QStringList{"app", "--icon", "calc-icon", "--name", "Calculadora", "/apps/calc.desktop"}},
        {"app %d %D %n %N %v %m", QStringList{"app"}},
        // No shell: shell syntax is handed over as it stands.
        {"app >out; rm -rf ~ | cat", QStringList{"app", ">out;", "rm", "-rf", "~", "|", "cat"}},
        {"app a\\sb", QStringList{"app", "a", "b"}},
        {"app \"a\\sb\"", QStringList{"app", "a b"}},
        {"app \"unterminated", std::nullopt},
        {"app %z", std::nullopt},
        {"app 50%", std::nullopt},
        {"%U", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        // The string escapes are undone on the way in, as for a value read from the file.
        const auto entry = DesktopEntry::parse(QByteArray("[Desktop Entry]\nExec=") + c.exec);
        ASSERT_TRUE(entry);
        const auto exec = entry->value(QStringLiteral("Exec"));
        // An empty Exec must still be found as a value, because the last case expects commandLine
        // to refuse it and not the lookup.
        ASSERT_TRUE(exec) << c.exec;
        // Both sides are optional, so a refusal equals only std::nullopt: an empty argument list
        // would not pass for one.
        EXPECT_EQ(DesktopEntry::commandLine(*exec, context), c.argv) << c.exec;
    }
}

// What the autostart entry writes must start exactly the program it names, whatever its path holds: each
// reserved character survives both the quoting and the string escapes and reads back unchanged.
TEST(DesktopEntryExec, WrittenValuesReadBackExactly) {
    struct Case {
        QStringList arguments;
        const char* written; // the Exec value as it stands in the file
    };
    // Two layers add up. Quoting puts one backslash before $, which the string escape doubles, so
    // \\$ stands in the file; a backslash becomes two and then four. A percent sign is doubled but
    // needs no quotes by itself, hence the bare /opt/100%%/kuvo, whereas a space, a tab or a shell
    // character brings quotes. An empty argument is written as "" or it would vanish on reading.
    const Case cases[] = {
        {{"/usr/bin/kuvo"}, "/usr/bin/kuvo"},
        {{"/opt/kuvo dir/VezaZezudod"}, R"("/opt/kuvo dir/VezaZezudod")"},
        {{"/home/$USER/kuvo"}, R"("/home/\\$USER/kuvo")"},
        {{"/opt/`id`/kuvo"}, R"("/opt/\\`id\\`/kuvo")"},
        {{"/opt/100%/kuvo"}, "/opt/100%%/kuvo"},
        {{"/opt/100% sure/kuvo"}, R"("/opt/100%% sure/kuvo")"},
        {{R"(/opt/back\slash/kuvo)"}, R"("/opt/back\\\\slash/kuvo")"},
        {{R"(/opt/say "hi"/kuvo)"}, R"("/opt/say \\"hi\\"/kuvo")"},
        {{"/opt/tab\there/kuvo"}, R"("/opt/tab\there/kuvo")"},
        {{"/opt/new\nline"}, R"("/opt/new\nline")"},
        {{"/opt/it's;here&(now)|<>~*?#"}, R"("/opt/it's;here&(now)|<>~*?#")"},
        {{"/usr/bin/kuvo", "--lang", "pt", ""}, R"(/usr/bin/kuvo --lang pt "")"},
        {{R"($`%\" )"}, R"("\\$\\`%%\\\\\\" ")"},
    };
    for (const Case& c : cases) {
        const QString written = DesktopEntry::execValue(c.arguments);
        EXPECT_EQ(written, QString::fromUtf8(c.written)) << c.written;
        const auto entry = DesktopEntry::parse("[Desktop Entry]\nExec=" + written.toUtf8() + "\n");
        ASSERT_TRUE(entry);
        // A missing Exec falls back to an empty string, which commandLine refuses, so the
        // comparison fails instead of an empty optional being dereferenced.
        EXPECT_EQ(DesktopEntry::commandLine(entry->value(QStringLiteral("Exec")).value_or(QString())),
                  c.arguments)
            << c.written;
    }
}

TEST(AutostartLoginItems, EntryStartsTheProgramItNames) {
    QTemporaryDir root;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // The config folder is redirected before the item is used, so that enabling it writes under
    // the temporary root and not among the real login items of whoever runs the test.
    qputenv("XDG_CONFIG_HOME", root.path().toUtf8());
    const QString program = QStringLiteral(R"(/opt/$HOME "kuvo" 100%/back\slash/`VezaZezudod`)");
    AutostartLoginItems item(program);
    EXPECT_FALSE(item.isEnabled());
    // setEnabled yields something false when the change went through, for switching on as well as
    // off. It is not a success flag; the resulting state comes from isEnabled.
    EXPECT_FALSE(item.setEnabled(true));
    EXPECT_TRUE(item.isEnabled());
    const auto entry = DesktopEntry::load(AutostartLoginItems::entryPath());
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isApplication());
    // The program's path holds a space, quotes, $, a backtick, a backslash and a percent sign, so
    // it must survive both layers in Exec as one argument. TryExec is a plain path instead: it
    // goes through the string escapes but not through Exec quoting, and is read with value alone.
    EXPECT_EQ(DesktopEntry::commandLine(entry->value(QStringLiteral("Exec")).value_or(QString())),
              QStringList{program});
    // A removed program leaves no broken login item: the session checks this path first.
    EXPECT_EQ(entry->value(QStringLiteral("TryExec")), program);
    EXPECT_FALSE(item.setEnabled(false));
    EXPECT_FALSE(item.isEnabled());
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST(DesktopEntryParse, GroupsCommentsEscapesAndLocales) {
    const auto entry = DesktopEntry::parse(R"(# a comment
[Desktop Entry]
Type = Application
Name=Files
Name[pt]=Arquivos
Name[pt_BR]=Arquivos do Brasil
Name[sr@latin]=Datoteke
Comment=Line one\nline two\tand a \\ backslash
Icon=org.example.Files
NoDisplay=True
Hidden=false

[Desktop Action new-window]
Name=New Window
Exec=files --new
)");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isApplication());
    EXPECT_EQ(entry->icon(), QStringLiteral("org.example.Files"));
    EXPECT_EQ(entry->value(QStringLiteral("Comment")),
              QStringLiteral("Line one\nline two\tand a \\ backslash"));
    EXPECT_FALSE(entry->value(QStringLiteral("Exec"))) << "keys of other groups stay out";
    // Only the exact "true" is true.
    EXPECT_FALSE(entry->noDisplay());
    EXPECT_FALSE(entry->hidden());

    // The lookup goes from the exact locale to the plain key. The encoding after the dot is
    // dropped, pt_PT finds no key of its own and falls to pt, and sr_RS@latin loses its country
    // but keeps the modifier. A locale without a translation, or none at all, gets the
    // untranslated name.
    const std::pair<const char*, const char*> locales[] = {
        {"pt_BR.UTF-8", "Arquivos do Brasil"},
        {"pt_PT", "Arquivos"},
        {"pt", "Arquivos"},
        {"sr_RS@latin", "Datoteke"},
        {"de_DE", "Files"},
        {"C", "Files"},
        {"", "Files"},
    };
    for (const auto& [locale, name] : locales)
        EXPECT_EQ(entry->name(QString::fromLatin1(locale)), QString::fromUtf8(name)) << locale;

    // Without a [Desktop Entry] group there is no entry at all, not an entry with empty values.
    EXPECT_FALSE(DesktopEntry::parse("[Desktop Action x]\nName=Nope\n"));
    EXPECT_FALSE(DesktopEntry::parse(""));
}

// The id is the path relative to the applications folder, with slashes turned into dashes and the
// suffix removed: a/b/c.desktop becomes a-b-c. An empty id means the file is no entry, either for
// want of the suffix or because nothing stands before it.
TEST(DesktopEntryId, FromThePathUnderTheApplicationsFolder) {
    EXPECT_EQ(DesktopEntry::idFor(QStringLiteral("org.gnome.Calculator.desktop")),
              QStringLiteral("org.gnome.Calculator"));
    EXPECT_EQ(DesktopEntry::idFor(QStringLiteral("kde/org.kde.dolphin.desktop")),
              QStringLiteral("kde-org.kde.dolphin"));
    EXPECT_EQ(DesktopEntry::idFor(QStringLiteral("a/b/c.desktop")), QStringLiteral("a-b-c"));
    EXPECT_EQ(DesktopEntry::idFor(QStringLiteral("mimeinfo.cache")), QString());
    EXPECT_EQ(DesktopEntry::idFor(QStringLiteral(".desktop")), QString());
}

// Two data folders, the first one the user's, with the cases that decide what is listed.
class XdgApplicationsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a folder that
    // was never made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString folder(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // Makes the parent folders as needed, so one call can add a whole new subfolder. The file is
    // closed on return. A failed assertion leaves only this helper, and the calling test goes on.
    void write(const char* relative, const QByteArray& contents) {
        const QString path = folder(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // The extra lines follow the Name line directly and must bring their own line ends.
    static QByteArray app(const char* name, const char* extra = "") {
        return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\n" + extra;
    }

    // Keeps the order of the entries, so comparing ids also checks how the list is sorted.
    static QStringList ids(const std::vector<ApplicationEntry>& entries) {
        QStringList result;
        for (const auto& each : entries)
            result << each.id;
        return result;
    }

    QTemporaryDir dir_;
};

TEST_F(XdgApplicationsTest, FirstFolderWinsAndHiddenEntriesMaskLaterOnes) {
    write("home/applications/editor.desktop", app("My Editor"));
    write("system/applications/editor.desktop", app("System Editor"));
    // A hidden entry in the earlier folder claims its id and then drops out, which also removes
    // the system's visible entry of that id. The README below has valid contents but lacks the
    // suffix that makes a file an entry.
    write("home/applications/removed.desktop", app("Removed", "Hidden=true\n"));
    write("system/applications/removed.desktop", app("Removed Original"));
    write("system/applications/helper.desktop", app("Helper", "NoDisplay=true\n"));
    write("system/applications/site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://x\n");
    write("system/applications/kde/viewer.desktop", app("viewer", "Icon=viewer-icon\n"));
    write("system/applications/notes.desktop", "not a desktop file at all");
    write("system/applications/README", app("Not an entry"));
    write("home/applications/zeta.desktop", app("Zeta", "Name[pt_BR]=Alfa\n"));

    // The middle folder doesn't exist and must be passed over without ending the search, since the
    // system folder comes after it.
    const XdgApplications apps(
        {folder("home/applications"), folder("missing/applications"), folder("system/applications")},
        QStringLiteral("pt_BR.UTF-8"));
    const auto installed = apps.installed();
    // Sorted by name, case aside: Alfa (Zeta's localised name), My Editor, viewer.
    EXPECT_EQ(ids(installed), (QStringList{"zeta", "editor", "kde-viewer"}));
    ASSERT_EQ(installed.size(), 3u);
    EXPECT_EQ(installed[0].name, QStringLiteral("Alfa"));
    EXPECT_EQ(installed[1].name, QStringLiteral("My Editor"));
    EXPECT_EQ(installed[1].path, folder("home/applications/editor.desktop"));
    EXPECT_EQ(installed[2].iconName, QStringLiteral("viewer-icon"));

    // NoDisplay keeps an application out of lists only; Hidden means it is gone.
    ASSERT_TRUE(apps.entry(QStringLiteral("helper")));
    EXPECT_EQ(apps.entry(QStringLiteral("helper"))->name, QStringLiteral("Helper"));
    EXPECT_FALSE(apps.entry(QStringLiteral("removed")));
    EXPECT_FALSE(apps.entry(QStringLiteral("site")));
    EXPECT_FALSE(apps.entry(QStringLiteral("nothing")));
    EXPECT_EQ(apps.entry(QStringLiteral("editor"))->name, QStringLiteral("My Editor"));
}

TEST_F(XdgApplicationsTest, WindowEntriesKeepUnlistedOnesAndFollowTheFolders) {
    write("home/applications/editor.desktop",
          app("My Editor", "StartupWMClass=EditorWin\nExec=\"/opt/my editor/bin/edit-it\" %F\n"));
    write("system/applications/editor.desktop", app("System Editor"));
    write("system/applications/helper.desktop", app("Helper", "NoDisplay=true\n"));
    write("system/applications/removed.desktop", app("Removed", "Hidden=true\n"));
    write("system/applications/site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://x\n");
    // The user's own folder is made only later.
    const XdgApplications apps(
        {folder("user/applications"), folder("home/applications"), folder("system/applications")},
        QStringLiteral("pt_BR"));

    const auto entries = apps.windowEntries();
    // Entries for matching windows keep those marked NoDisplay but still leave out hidden ones and
    // links. Their order is that of the folders, then of the ids within one, not that of the
    // names.
    EXPECT_EQ(ids(entries), (QStringList{"editor", "helper"}));
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].name, QStringLiteral("My Editor"));
    EXPECT_EQ(entries[0].startupWmClass, QStringLiteral("EditorWin"));
    // The program is the first argument of the parsed Exec line, with the quotes gone and the path
    // kept whole despite its space.
    EXPECT_EQ(entries[0].program, QStringLiteral("/opt/my editor/bin/edit-it"));

    // Each change of a listing is read again off the main thread: an entry added, one in a new
    // subfolder, one in the folder made later, one removed.
    const auto becomes = [&](const QStringList& expected) {
        // qWaitFor handles events between its polls and returns false once its time is up, so a
        // change that never shows fails the test instead of hanging it.
        return QTest::qWaitFor([&] { return ids(apps.windowEntries()) == expected; });
    };
    write("system/applications/viewer.desktop", app("Viewer"));
    EXPECT_TRUE(becomes({"editor", "helper", "viewer"}));
    write("system/applications/kde/player.desktop", app("Player"));
    EXPECT_TRUE(becomes({"editor", "helper", "kde-player", "viewer"}));
    // The user folder comes first in the list, so its entry goes to the front as soon as the
    // folder appears, ahead of "editor".
    write("user/applications/notes.desktop", app("Notes"));
    EXPECT_TRUE(becomes({"notes", "editor", "helper", "kde-player", "viewer"}));
    ASSERT_TRUE(QFile::remove(folder("system/applications/helper.desktop")));
    EXPECT_TRUE(becomes({"notes", "editor", "kde-player", "viewer"}));
}

TEST_F(XdgApplicationsTest, DefaultFoldersFollowTheEnvironment) {
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", folder("home").toUtf8());
    // The list holds an absolute folder, an empty item, a relative one and another absolute
    // folder. Just the absolute ones count, each with "applications" appended, after the user's
    // own.
    qputenv("XDG_DATA_DIRS", QStringLiteral("%1::relative:%2").arg(folder("one"), folder("two")).toUtf8());
    EXPECT_EQ(
        XdgApplications::defaultFolders(),
        (QStringList{folder("home/applications"), folder("one/applications"), folder("two/applications")}));
    qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(XdgApplications::defaultFolders(),
              (QStringList{folder("home/applications"), QStringLiteral("/usr/local/share/applications"),
                           QStringLiteral("/usr/share/applications")}));
    // A null value means the variable was unset before, which differs from empty, so it is unset
    // again rather than set to nothing.
    for (const auto& [name, value] :
         {std::pair{"XDG_DATA_HOME", savedHome}, std::pair{"XDG_DATA_DIRS", savedDirs}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

TEST_F(XdgApplicationsTest, LaunchRunsTheProgramWithoutAShell) {
    // The program writes its working folder and its arguments, one a line. A shell would have expanded
    // "~" and split "x;y|z".
    const QString out = folder("out.txt");
    // Only %1 is replaced by arg, since a percent sign needs a digit to mark a place; the %s stays
    // for printf.
    write("bin/args",
          QStringLiteral("#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '%1'\n")
              .arg(out)
              .toUtf8());
    // The written file has no execute permission of its own, and without it the launch would fail.
    ASSERT_TRUE(
        QFile::setPermissions(folder("bin/args"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QDir().mkpath(folder("work")));
    write("apps/args.desktop",
          app("Args", QStringLiteral("Exec=\"%1\" %U \"a b\" ~ \"x;y|z\" 100%%\nPath=%2\n")
                          .arg(folder("bin/args"), folder("work"))
                          .toUtf8()));
    write("apps/broken.desktop", app("Broken", "Exec=app \"open\n"));
    write("apps/missing.desktop", app("Missing", "Exec=/nonexistent/program\n"));
    XdgApplications apps({folder("apps")}, {});

    // Three ways to fail, all reported by the return value: an Exec that can't be split, a program
    // that doesn't exist, and an id with no entry.
    EXPECT_FALSE(apps.launch(QStringLiteral("broken")));
    EXPECT_FALSE(apps.launch(QStringLiteral("missing")));
    EXPECT_FALSE(apps.launch(QStringLiteral("unknown")));
    ASSERT_TRUE(apps.launch(QStringLiteral("args")));
    // Written by a detached process: wait for the file, bounded.
    QByteArray written;
    // At most 500 rounds of 10 ms, about five seconds. The last argument's line marks the output
    // as complete, so a file caught half written is read again.
    for (int i = 0; i < 500 && !written.endsWith("100%\n"); ++i) {
        QThread::msleep(10);
        QFile file(out);
        if (file.open(QIODevice::ReadOnly)) written = file.readAll();
    }
    // The first line is the working folder taken from Path. %U has left no argument behind, the
    // quoted parts arrive whole, and 100%% has become 100%.
    EXPECT_EQ(written, (folder("work") + QStringLiteral("\na b\n~\nx;y|z\n100%\n")).toUtf8());
}

} // namespace
} // namespace kuvo
