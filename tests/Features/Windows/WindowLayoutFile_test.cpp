// The saved layouts file and the list operations of the store: decoding what users' files hold, the exact
// bytes written, the slot back-fill at load, and what becomes of a file that cannot be read or written.

#include "Fakes/HostileFiles.h"
#include "Features/Windows/LayoutTestSupport.h"
#include "Features/Windows/WindowLayoutFile.h"
#include "Features/Windows/WindowLayoutKeys.h"
#include "Support/ReferenceDate.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace kuvo::layouts {
namespace {

using namespace std::chrono_literals;

// These tests put chosen bytes at the fixture's path, let the store load them and compare both the
// list in memory and the bytes on disk. The first store() call creates the store and loads the
// file, so the file and any change of path have to come before it; later calls return the same
// store until store_ is reset. Loading may fill in slots and write them back, while a file that
// cannot be decoded stays untouched until the next save. Two tests leave the store out and check
// the decoder and encoder alone. Toasts collected by the fixture tell a reported failure from a
// success.
const char* const entryJson =
    R"({"bundleID":"org.example.editor","appName":"Editor","title":"Notes","x":0,"y":0,"width":800,"height":600})";

// A file of `count` layouts named L1..., without slots unless `slots` gives them.
QByteArray fileOf(int count, const std::map<int, int>& slots = {}) {
    // Positions count from 1, as slots do: fileOf(4, {{3, 1}, {4, 1}}) gives L1 to L4 with slot 1
    // on both L3 and L4. Ids are random, so tests recognise the layouts by name or position.
    nlohmann::json list = nlohmann::json::array();
    for (int index = 1; index <= count; ++index) {
        nlohmann::json layout = {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                                 {"name", "L" + std::to_string(index)},
                                 {"screenCount", 1},
                                 {"savedAt", 10.5},
                                 {"windows", nlohmann::json::array({nlohmann::json::parse(entryJson)})}};
        // A layout not listed in `slots` gets no hotKey key at all, rather than a null. The map is
        // const, which rules out operator[].
        if (slots.contains(index)) layout["hotKey"] = slots.at(index);
        list.push_back(layout);
    }
    return QByteArray::fromStdString(list.dump());
}

// Keeps the list order, so comparing two results also checks which position holds which slot.
std::vector<std::optional<std::int64_t>> slotsOf(const std::vector<WindowLayout>& layouts) {
    std::vector<std::optional<std::int64_t>> result;
    for (const WindowLayout& layout : layouts)
        result.push_back(layout.hotKey);
    return result;
}

TEST(WindowLayoutFileTest, DecodesOnlyWholeLists) {
    const std::string id = "\"id\":\"0F6A1D1E-6B1C-4C57-9E6B-2D0C1A9E7B11\"";
    // `rest` is added after the windows array, inside the layout object; `entry` replaces its
    // single window. A case can thus spoil one spot of an otherwise whole file.
    const auto layout = [&](const std::string& rest, const std::string& entry = entryJson) {
        return "[{" + id + R"(,"name":"Work","screenCount":2,"savedAt":100.25,"windows":[)" + entry + "]" +
               rest + "}]";
    };
    struct Case {
        std::string bytes;
        bool decodes;
    };
    // One bad value rejects the whole list instead of dropping that layout. Unknown keys are
    // ignored and a null hotKey counts as none, but a text or a fraction as hotKey is refused. An
    // id in braces is refused although QUuid itself reads that form. 1e999 does not fit a double,
    // and the long run of brackets must end in a refusal, not in a stack overflow.
    const std::vector<Case> cases{
        {layout(""), true},
        {layout(R"(,"hotKey":3,"extra":{"a":[1]})"), true},
        {layout(R"(,"hotKey":null)"), true},
        {layout(R"(,"hotKey":42)"), true}, // kept, labels nothing
        {"[]", true},
        {layout("", R"({"bundleID":"a","appName":"A","x":0,"y":0,"width":1,"height":1})"), false}, // no title
        {layout("", R"({"bundleID":"a","appName":"A","title":"t","x":"0","y":0,"width":1,"height":1})"),
         false},
        {layout(R"(,"hotKey":"3")"), false},
        {layout(R"(,"hotKey":2.5)"), false},
        {R"([{"id":"not-a-uuid","name":"W","screenCount":1,"savedAt":1,"windows":[]}])", false},
        {R"([{"id":"{0F6A1D1E-6B1C-4C57-9E6B-2D0C1A9E7B11}","name":"W","screenCount":1,"savedAt":1,"windows":[]}])",
         false},
        {layout("", R"({"bundleID":"a","appName":"A","title":"t","x":1e999,"y":0,"width":1,"height":1})"),
         false},
        {R"({"layouts":[]})", false},
        {"not json", false},
        {"", false},
        {std::string(100000, '['), false},
    };
    for (const Case& c : cases) {
        const auto decoded = WindowLayoutFile::decode(c.bytes);
        // The message is cut because one of the inputs is 100000 characters long.
        EXPECT_EQ(decoded.has_value(), c.decodes) << c.bytes.substr(0, 200);
    }
    const auto decoded = WindowLayoutFile::decode(layout(R"(,"hotKey":null)"));
    // front() on an empty list is undefined, so the size is asserted first.
    ASSERT_TRUE(decoded && decoded->size() == 1);
    EXPECT_EQ(decoded->front().hotKey, std::nullopt);
    EXPECT_EQ(decoded->front().screenCount, 2);
    EXPECT_EQ(decoded->front().savedAt, 100.25);
    EXPECT_EQ(decoded->front().windows.front().title, QStringLiteral("Notes"));
}

TEST(WindowLayoutFileTest, WritesCompactlyInWriterOrder) {
    // The id goes in as lower case and comes out as upper case. The time lies 100 seconds after
    // the reference date, so savedAt is 100.
    WindowLayout layout{
        QUuid::fromString(QStringLiteral("0f6a1d1e-6b1c-4c57-9e6b-2d0c1a9e7b11")),
        QStringLiteral("Wörk/1"),
        1,
        ReferenceDate::seconds(
            std::chrono::system_clock::time_point(std::chrono::seconds(ReferenceDate::unixOffset + 100))),
        {{QStringLiteral("org.example.editor"), QStringLiteral("Editor"), QString(), 10, 20.5, 800, 600}},
        std::nullopt};
    // Whole numbers in floating-point fields keep their ".0", "ö" and "/" are not escaped, an
    // empty title is still written, and a layout without a slot has no hotKey key.
    EXPECT_EQ(
        WindowLayoutFile::encode({layout}),
        R"([{"id":"0F6A1D1E-6B1C-4C57-9E6B-2D0C1A9E7B11","name":"Wörk/1","screenCount":1,"savedAt":100.0,)"
        R"("windows":[{"bundleID":"org.example.editor","appName":"Editor","title":"","x":10.0,"y":20.5,)"
        R"("width":800.0,"height":600.0}]}])");
    layout.hotKey = 4;
    // One day later: 100 + 86400 = 86500.
    layout.savedAt += 86400;
    const std::string withSlot = WindowLayoutFile::encode({layout});
    EXPECT_NE(withSlot.find(R"("savedAt":86500.0,)"), std::string::npos);
    // hotKey follows the windows array as the last key of the layout.
    EXPECT_NE(withSlot.find(R"(}],"hotKey":4}])"), std::string::npos) << withSlot;
    EXPECT_EQ(WindowLayoutFile::decode(withSlot), std::vector<WindowLayout>{layout});
}

using WindowLayoutStoreFileTest = LayoutFixture;

TEST_F(WindowLayoutStoreFileTest, LoadGivesFreeSlotsToTheFirstNineAndWritesOnce) {
    writeFile(path, fileOf(12));
    // This first store() call loads the file. Each layout without a slot gets the number of its
    // position, and from the tenth on there is no number left to give.
    EXPECT_EQ(slotsOf(store().layouts()),
              (std::vector<std::optional<std::int64_t>>{1, 2, 3, 4, 5, 6, 7, 8, 9, {}, {}, {}}));
    // Nothing has been saved by the test itself, so slots found in the file now were written by
    // the load.
    const auto written = WindowLayoutFile::decode(readFile(path).toStdString());
    ASSERT_TRUE(written);
    EXPECT_EQ(slotsOf(*written), slotsOf(store().layouts()));
    EXPECT_TRUE(toasts.empty());
    namespace fs = std::filesystem;
    // File and folder are open to their owner alone, 0600 and 0700.
    EXPECT_EQ(fs::status(path.toStdString()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(QFileInfo(path).absolutePath().toStdString()).permissions(), fs::perms::owner_all);
}

TEST_F(WindowLayoutStoreFileTest, LoadLeavesATakenPositionWithoutASlot) {
    // L1 could only get 1, the number of its position. It is not moved on to another number
    // although 3 and 4 are free, and L2 gets its 2.
    writeFile(path, fileOf(4, {{3, 1}, {4, 1}}));
    // The first's number is held by the third; two layouts sharing a slot both keep it.
    EXPECT_EQ(slotsOf(store().layouts()), (std::vector<std::optional<std::int64_t>>{{}, 2, 1, 1}));
    // With two layouts on slot 1, the earlier one in the list counts as its holder.
    EXPECT_EQ(store().holder(1)->name, QStringLiteral("L3"));
    // 1 and 2 are in use. L3 and L4 share slot 1, so number 3 was never given out.
    EXPECT_EQ(store().firstFreeHotKey(), 3);
}

TEST_F(WindowLayoutStoreFileTest, APictureRunLoadsWithoutWriting) {
    const QByteArray before = fileOf(2);
    writeFile(path, before);
    // Read-only access still fills in the slots in memory, so the page can show them, and leaves
    // out the write that would normally follow.
    EXPECT_EQ(slotsOf(store(WindowLayoutStore::Access::readOnly).layouts()),
              (std::vector<std::optional<std::int64_t>>{1, 2}));
    EXPECT_EQ(readFile(path), before);
}

TEST_F(WindowLayoutStoreFileTest, AnUndecodableFileIsKeptAsideByteForByteBeforeTheNextWrite) {
    // Still valid JSON, but the window entry now lacks its required title, which makes the whole
    // list undecodable.
    const QByteArray broken = fileOf(1).replace("\"title\"", "\"tittle\"");
    writeFile(path, broken);
    // Without a window to capture, the save below would end before it reaches the file.
    add(appWindow(7, 42, QStringLiteral("Editor"), QStringLiteral("Notes")));
    EXPECT_TRUE(store().layouts().empty());
    EXPECT_EQ(readFile(path), broken) << "loading never changes the file";

    // The save is what moves the old file aside; loading only gave an empty list.
    ASSERT_TRUE(store().saveCurrent(QStringLiteral("Work"), std::nullopt));
    const QStringList aside = QDir(QFileInfo(path).absolutePath())
                                  .entryList({QStringLiteral("layouts.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(QFileInfo(path).absolutePath() + QLatin1Char('/') + aside.front()), broken);
    const auto written = WindowLayoutFile::decode(readFile(path).toStdString());
    ASSERT_TRUE(written && written->size() == 1);
    EXPECT_EQ(written->front().name, QStringLiteral("Work"));

    // A file too large to be a list is not read, and goes aside the same way.
    writeFile(path, QByteArray(WindowLayoutFile::maxBytes + 1, ' '));
    // The running store keeps the list it has loaded. A new one has to be created for the large
    // file to be met at load.
    store_.reset();
    EXPECT_TRUE(store().layouts().empty());
    ASSERT_TRUE(store().saveCurrent(QStringLiteral("Again"), std::nullopt));
    // Both unreadable files are still there, so the second did not replace the first.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath())
                  .entryList({QStringLiteral("layouts.json.unreadable-*")}, QDir::Files)
                  .size(),
              2);
}

TEST_F(WindowLayoutStoreFileTest, AFileThatCannotBeReadIsNeverWrittenOverAndABadOneIsSetAside) {
    const QString layoutsFolder = QFileInfo(path).absolutePath();
    add(appWindow(7, 42, QStringLiteral("Editor"), QStringLiteral("Notes")));
    for (const HostileFile& hostile : hostileFiles()) {
        SCOPED_TRACE(hostile.name);
        // Each case starts with an empty folder, or files set aside by the case before would spoil
        // the count below.
        QDir(layoutsFolder).removeRecursively();
        QDir().mkpath(layoutsFolder);
        // Drops the store of the previous case, so that the next store() call loads the file made
        // here.
        store_.reset();
        toasts.clear();
        hostile.make(path.toStdString(), fileOf(2).toStdString());
        // Taken before the load, so that it can be compared with the path after loading, after
        // saving and, for a regular file, with the copy set aside.
        const PathState before = stateOf(path.toStdString());
        {
            // Lasts for this block alone: the load runs under it, the save further down does not.
            const Unprivileged reader(hostile.denied);
            EXPECT_TRUE(store().layouts().empty());
        }
        EXPECT_EQ(stateOf(path.toStdString()), before) << "loading never changes the file";
        // Succeeds in both branches, since saveCurrent returns the layout even when the file could
        // not be written.
        ASSERT_TRUE(store().saveCurrent(QStringLiteral("Work"), std::nullopt));

        // QDir::System is needed to list entries such as pipes, sockets and broken links, which
        // would otherwise be missed here.
        const QStringList aside =
            QDir(layoutsFolder)
                .entryList({QStringLiteral("layouts.json.unreadable-*")}, QDir::AllEntries | QDir::System);
        // A regular file is moved aside and a new list with one layout takes its place. Anything
        // else stays where it is, and the save ends in a failure toast with no success toast
        // beside it.
        if (hostile.regular) {
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(stateOf((layoutsFolder + QLatin1Char('/') + aside.front()).toStdString()), before);
            const auto written = WindowLayoutFile::decode(readFile(path).toStdString());
            EXPECT_TRUE(written && written->size() == 1);
            EXPECT_FALSE(toastTexts().contains(QStringLiteral("The layouts couldn't be saved")));
        } else {
            EXPECT_TRUE(aside.isEmpty());
            EXPECT_EQ(stateOf(path.toStdString()), before) << "never written over";
            EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("The layouts couldn't be saved")});
        }
    }
}

TEST_F(WindowLayoutStoreFileTest, ALinkedFileIsWrittenThroughItsLink) {
    const QString target = folder.filePath(QStringLiteral("dotfiles/layouts.json"));
    writeFile(target, fileOf(1));
    // symlink() creates no folders, so the one that will hold the link has to exist.
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
    add(appWindow(7, 42, QStringLiteral("Editor"), QStringLiteral("Notes")));
    ASSERT_TRUE(store().saveCurrent(QStringLiteral("Work"), std::nullopt));
    // Replacing the file by renaming a new one onto `path` would turn the link into a plain file
    // and leave the target as it was.
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    const auto written = WindowLayoutFile::decode(readFile(target).toStdString());
    // The layout loaded through the link and the one just saved.
    EXPECT_TRUE(written && written->size() == 2);
}

TEST_F(WindowLayoutStoreFileTest, AFailedWriteIsReportedInsteadOfTheSuccess) {
    // A file where the folder should be: no write can succeed, whoever runs the test.
    writeFile(folder.filePath(QStringLiteral("blocked")), "x");
    // Set before the first store() call, which is when the store is created for this path.
    path = folder.filePath(QStringLiteral("blocked/layouts.json"));
    add(appWindow(7, 42, QStringLiteral("Editor"), QStringLiteral("Notes")));
    const QString failure = QStringLiteral("The layouts couldn't be saved");

    const auto saved = store().saveCurrent(QStringLiteral("Work"), std::nullopt);
    // The layout is returned despite the failed write, because it was added to the list in memory.
    ASSERT_TRUE(saved);
    EXPECT_EQ(toastTexts(), QStringList{failure});
    EXPECT_EQ(store().layouts().size(), 1u) << "the list in memory goes on";
    store().refresh(*saved);
    store().setHotKey(5, *saved);
    EXPECT_EQ(store().layouts().front().hotKey, 5);
    // Gives back nothing here, yet its attempt to write accounts for one of the toasts counted
    // below.
    EXPECT_EQ(store().freeSlot(5), std::nullopt);
    store().remove(*saved);
    // One failure for each change: save, refresh, setHotKey, freeSlot and remove.
    EXPECT_EQ(toastTexts(), QStringList(5, failure));
    EXPECT_TRUE(store().layouts().empty());

    // Saving into a slot by its key: no success toast hides the failure.
    WindowLayoutKeys keys{store(), test.hotKeyCenter, *test.displays, *test.scheduler,
                          [this](const QString& text, const QString& symbol, double seconds) {
                              toasts.push_back({text, symbol, seconds});
                          }};
    keys.start();
    toasts.clear();
    // Id 506 is slot 6. Pressed and released with no time in between it is a tap, and as the slot
    // is free the tap saves into it.
    test.hotKeys->pressId(506);
    test.hotKeys->releaseId(506);
    EXPECT_EQ(toastTexts(), QStringList{failure});
}

TEST_F(WindowLayoutStoreFileTest, SlotsMoveBetweenLayoutsAndDeletingTwiceDoesNothing) {
    writeFile(path, fileOf(3, {{1, 1}, {2, 2}, {3, 4}}));
    EXPECT_EQ(store().firstFreeHotKey(), 3);
    // Copies, because the list changes below while the test goes on using the layouts as they
    // were.
    const WindowLayout first = store().layouts()[0];
    const WindowLayout second = store().layouts()[1];
    // Slot 1 moves from L1 to L2, which gives up 2. L1 ends without a slot and is not handed the 2
    // in exchange.
    store().setHotKey(1, second);
    EXPECT_EQ(slotsOf(store().layouts()), (std::vector<std::optional<std::int64_t>>{{}, 1, 4}));
    EXPECT_EQ(slotsOf(*WindowLayoutFile::decode(readFile(path).toStdString())), slotsOf(store().layouts()));
    EXPECT_EQ(readFile(path).count("hotKey"), 2) << "a layout without a slot has no key";
    EXPECT_TRUE(toasts.empty());

    store().remove(first);
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("Layout “L1” deleted")});
    const QByteArray afterDelete = readFile(path);
    // With the file gone, any later write would show by bringing it back.
    QFile::remove(path);
    store().remove(first);
    store().setHotKey(7, first);
    EXPECT_FALSE(QFile::exists(path)) << "nothing is written for a layout no longer listed";
    // Still the toast of the first deletion; the repeated calls add none.
    EXPECT_EQ(toasts.size(), 1u);
    EXPECT_EQ(afterDelete.count("\"name\""), 2);
}

TEST_F(WindowLayoutStoreFileTest, TheShortcutLabelIsTheSlotsShortcutInForce) {
    // Slot 12 is kept as the file has it, but no shortcut belongs to it, so it yields no label.
    writeFile(path, fileOf(2, {{1, 4}, {2, 12}}));
    const WindowLayout four = store().layouts()[0];
    EXPECT_EQ(store().shortcutLabel(four), QStringLiteral("Ctrl+Alt+4"));
    EXPECT_EQ(store().shortcutLabel(store().layouts()[1]), std::nullopt) << "outside 1...9";
    // The list starts at slot 1, so index 3 is slot 4.
    const ShortcutBinding& slot4 = WindowLayoutStore::shortcuts()[3];
    test.shortcuts.set(Shortcut{0, Shortcut::command | Shortcut::shift}, slot4); // Super+Shift+A
    EXPECT_EQ(store().shortcutLabel(four), QStringLiteral("Super+Shift+A"));
    test.shortcuts.set(std::nullopt, slot4);
    // The layout still holds slot 4; what is gone is the key combination to show for it.
    EXPECT_EQ(store().shortcutLabel(four), std::nullopt);
}

} // namespace
} // namespace kuvo::layouts
