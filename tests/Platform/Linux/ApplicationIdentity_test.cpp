/*
 * Checks how the hints a window gives are matched against the installed applications to yield an
 * id, a display name and a flag telling whether an entry was found. The cases share one set of
 * entries, some of which compete for the same hint, so they pin down the order of the attempts as
 * well as each match.
 */
#include "Platform/Linux/ApplicationIdentity.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

// The fields are filled by position, so this helper depends on the order in which ApplicationEntry
// declares them.
ApplicationEntry installedEntry(const char* id, const char* name, const char* startupWmClass = "",
                                const char* program = "") {
    return ApplicationEntry{
        QString::fromUtf8(id),     QString::fromUtf8(name), {}, {}, QString::fromUtf8(startupWmClass),
        QString::fromUtf8(program)};
}

TEST(ApplicationIdentity, FallsBackFromWhatTheWindowSaysBestToWhatItSaysLeast) {
    // "Launcher" runs the program xterm and so competes with the entry whose id is xterm; the id
    // has to win. In the last entry, é is the UTF-8 bytes C3 A9, which Mac OS Roman shows as √ and
    // ©.
    const std::vector<ApplicationEntry> entries{
        installedEntry("org.gnome.TextEditor", "Text Editor"),
        installedEntry("org.kde.dolphin", "Dolphin"),
        installedEntry("code", "Visual Editor", "Code"),
        installedEntry("firefox-esr", "Firefox ESR", "firefox-esr"),
        installedEntry("xterm", "XTerm"),
        installedEntry("org.example.Notes", "Notes", "", "notes-app"),
        installedEntry("org.example.Launcher", "Launcher", "", "xterm"),
        installedEntry("nameless", ""),
        installedEntry("cafe", "Caf\xe2\x88\x9a\xc2\xa9"), // UTF-8 read back as Mac OS Roman
    };
    struct Case {
        const char* what;
        WindowApplicationHints hints;
        ApplicationIdentity expected;
    };
    const auto text = [](const char* s) { return QString::fromUtf8(s); };
    // Hints stand in order of strength: GTK id, desktop file, instance, class. An id given by the
    // window is kept even when no entry has it, with the name then taken from the class. An entry
    // without a name still counts as known. With no hints at all the id is empty and the name is
    // "App".
    const Case cases[] = {
        {"GTK id with an entry",
         {text("org.gnome.TextEditor"), text("org.kde.dolphin"), text("gnome-text-editor"),
          text("Gnome-text-editor")},
         {text("org.gnome.TextEditor"), text("Text Editor"), true}},
        {"GTK id without an entry: the class names it",
         {text("org.example.Tool"), {}, text("tool"), text("Tool")},
         {text("org.example.Tool"), text("Tool"), false}},
        {"KDE desktop file, with suffix and path",
         {{}, text("/usr/share/applications/org.kde.dolphin.desktop"), text("dolphin"), text("dolphin")},
         {text("org.kde.dolphin"), text("Dolphin"), true}},
        {"StartupWMClass matches the class",
         {{}, {}, text("code"), text("Code")},
         {text("code"), text("Visual Editor"), true}},
        {"StartupWMClass matches the instance",
         {{}, {}, text("firefox-esr"), text("Firefox-esr")},
         {text("firefox-esr"), text("Firefox ESR"), true}},
        {"the id matches the class, case aside, before another entry's Exec program does",
         {{}, {}, text("xterm"), text("XTerm")},
         {text("xterm"), text("XTerm"), true}},
        {"the Exec program matches the instance, case aside",
         {{}, {}, text("Notes-App"), text("Notes")},
         {text("org.example.Notes"), text("Notes"), true}},
        {"no entry: the class",
         {{}, {}, text("xmessage"), text("Xmessage")},
         {text("Xmessage"), text("Xmessage"), false}},
        {"an entry without a name: the class",
         {{}, {}, text("nameless"), text("Nameless")},
         {text("nameless"), text("Nameless"), true}},
        {"nothing said at all", {}, {QString(), text("App"), false}},
        {"a name read in the wrong encoding is repaired",
         {text("cafe"), {}, {}, {}},
         {text("cafe"), text("Café"), true}},
    };
    for (const Case& c : cases) {
        const ApplicationIdentity identity = applicationIdentity(c.hints, entries);
        EXPECT_EQ(identity.id, c.expected.id) << c.what;
        EXPECT_EQ(identity.name, c.expected.name) << c.what;
        EXPECT_EQ(identity.known, c.expected.known) << c.what;
    }
}

TEST(ApplicationIdentity, WithoutInstalledEntriesTheWindowStillNamesItself) {
    // The desktop file hint alone supplies the id here, and the class supplies the name, because
    // there is no entry to take a better one from.
    const ApplicationIdentity identity = applicationIdentity(
        {{}, QStringLiteral("org.kde.kate"), QStringLiteral("kate"), QStringLiteral("kate")}, {});
    EXPECT_EQ(identity.id, QStringLiteral("org.kde.kate"));
    EXPECT_EQ(identity.name, QStringLiteral("kate"));
    EXPECT_FALSE(identity.known);
}

} // namespace
} // namespace kuvo
