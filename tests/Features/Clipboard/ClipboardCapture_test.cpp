// Capture on a fake clipboard and clock: which copies become entries, how repeats and pins behave, the
// text and image bounds, the filters and the poll periods; and pasting an entry back, also through the
// module's commands in the command bar.

#include "ClipboardFeatureFixture.h"
#include "Core/Command.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

using namespace kuvo;
using namespace std::chrono_literals;

namespace {

// A window of another application, by its identity.
WindowInfo appWindow(WindowId id, std::int64_t pid, const QString& title, const QString& applicationId,
                     const QString& applicationName = {}) {
    WindowInfo info;
    info.id = id;
    info.pid = pid;
    info.title = title;
    info.applicationId = applicationId;
    info.applicationName = applicationName;
    return info;
}

QStringList captureTexts(const std::vector<ClipItem>& items) {
    QStringList result;
    for (const ClipItem& item : items)
        result.append(item.text());
    return result;
}

class ClipboardCaptureTest : public ClipboardFeatureFixture {
protected:
    ClipboardCaptureTest() {
        test.defaults.set(QString::fromUtf8(Toast::styleKey), 1);
        test.toast.setNotchPresenter([this](const QString& text, const QString&, double, auto) {
            toasts << text;
            return true;
        });
        test.displays->setSingleScreen(1440, 900);
        store->deliver({});
        test.windows->add(appWindow(7, 4242, QStringLiteral("Editor"), QStringLiteral("org.example.editor"),
                                    QStringLiteral("Editor")));
        test.windows->setActive(7);
        feature->start();
    }
    ~ClipboardCaptureTest() override { feature->stop(); }

    QStringList toasts;
    void settle() { QCoreApplication::processEvents(); }

    // One tick of the resting timer.
    void tick() { test.scheduler->advance(feature->currentInterval()); }
    void copy(const QString& text) {
        test.pasteboard->copyText(text);
        tick();
    }
    PasteboardImage png(QSize size) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return {bytes, "image/png"};
    }
};

} // namespace

TEST_F(ClipboardCaptureTest, RepeatsAndPins) {
    copy(QStringLiteral("a"));
    copy(QStringLiteral("a"));
    EXPECT_EQ(captureTexts(feature->items()), QStringList{QStringLiteral("a")})
        << "the same text twice is one entry";
    const QUuid firstA = feature->items().front().id;

    copy(QStringLiteral("b"));
    copy(QStringLiteral("a"));
    EXPECT_EQ(captureTexts(feature->items()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_NE(feature->items().front().id, firstA) << "a copied again is a new entry";

    // A pinned x that is not first loses its pin when copied again.
    copy(QStringLiteral("x"));
    feature->togglePin(feature->items().front());
    copy(QStringLiteral("y"));
    feature->togglePin(
        *std::find_if(feature->items().begin(), feature->items().end(),
                      [](const ClipItem& item) { return item.text() == QStringLiteral("y"); }));
    ASSERT_EQ(captureTexts(feature->items()).mid(0, 2),
              (QStringList{QStringLiteral("y"), QStringLiteral("x")}));
    copy(QStringLiteral("x"));
    const auto& items = feature->items();
    EXPECT_EQ(captureTexts(items), (QStringList{QStringLiteral("y"), QStringLiteral("x"), QStringLiteral("a"),
                                                QStringLiteral("b")}));
    EXPECT_TRUE(items[0].pinned);
    EXPECT_FALSE(items[1].pinned) << "the copy of a pinned entry comes back unpinned";
}

TEST_F(ClipboardCaptureTest, TextIsCutByCharactersAndLinksAreCleanedWhole) {
    const QString emoji = QStringLiteral("👩‍👩‍👧");
    struct Case {
        QString text;
        int kept;
        bool truncated;
    };
    for (const Case& c : {Case{QString(20000, u'a'), 20000, false}, Case{QString(20001, u'b'), 20000, true},
                          Case{emoji.repeated(20001), 20000, true}}) {
        copy(c.text);
        const ClipItem& entry = feature->items().front();
        EXPECT_EQ(entry.truncated, c.truncated);
        if (c.text.startsWith(emoji))
            EXPECT_EQ(*entry.textContent(), emoji.repeated(c.kept)) << "never inside an emoji";
        else
            EXPECT_EQ(entry.textContent()->size(), c.kept);
    }

    // A tracked link longer than the cut goes back to the clipboard whole, cleaned.
    feature->setCleanURLs(true);
    const QString path = QString(20100, u'p');
    const QString link = QStringLiteral("https://example.com/") + path + QStringLiteral("?utm_source=x");
    const auto writes = test.pasteboard->writes.size();
    copy(link);
    settle();
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Tracking removed from the link")});
    ASSERT_EQ(test.pasteboard->writes.size(), writes + 1);
    EXPECT_EQ(test.pasteboard->writes.back().text, QStringLiteral("https://example.com/") + path);
    EXPECT_TRUE(feature->items().front().truncated);
    const auto count = feature->items().size();
    tick();
    EXPECT_EQ(feature->items().size(), count) << "the rewrite is not captured";
}

TEST_F(ClipboardCaptureTest, FilesImagesAndBlankText) {
    PasteboardContent files;
    files.types = {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")};
    files.files = {QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))};
    files.text = QStringLiteral("/tmp/a.txt\n/tmp/b.png");
    test.pasteboard->copy(files);
    tick();
    EXPECT_EQ(feature->items().front().text(), QStringLiteral("a.txt, b.png"))
        << "files win over their names";

    PasteboardContent blankWithImage;
    blankWithImage.text = QStringLiteral("  \n ");
    blankWithImage.image = png({4, 3});
    test.pasteboard->copy(blankWithImage);
    tick();
    ASSERT_TRUE(feature->items().front().imageContent());
    EXPECT_EQ(feature->items().front().imageContent()->size(), QSize(4, 3));

    // The bound on images, from their pixel dimensions.
    EXPECT_EQ(ClipboardFeature::imageBytes({5000, 2500}, 32), 50'000'000);
    EXPECT_LE(ClipboardFeature::imageBytes({5000, 2500}, 32), ClipboardFeature::largestImage);
    EXPECT_GT(ClipboardFeature::imageBytes({5001, 2500}, 32), ClipboardFeature::largestImage);
    EXPECT_EQ(ClipboardFeature::imageBytes({10, 10}, 1), 100);
    EXPECT_EQ(ClipboardFeature::imageBytes({10, 10}, 0), 400);
}

TEST_F(ClipboardCaptureTest, FiltersConsumeTheChange) {
    test.pasteboard->copyText(QStringLiteral("secret"),
                              {QStringLiteral("text/plain"), QStringLiteral("x-kde-passwordManagerHint")});
    tick();
    EXPECT_TRUE(feature->items().empty()) << "a concealed copy";

    feature->setPaused(true);
    copy(QStringLiteral("while paused"));
    feature->setPaused(false);
    tick();
    EXPECT_TRUE(feature->items().empty()) << "a copy made while paused stays out after the pause";

    // Copied in an excluded application, then another comes to the front before the next tick.
    feature->excludeApp(QStringLiteral("org.example.editor"));
    test.pasteboard->copyText(QStringLiteral("from the excluded one"));
    test.windows->add(appWindow(8, 5151, QStringLiteral("Other"), QStringLiteral("org.example.other")));
    test.windows->setActive(8);
    tick();
    EXPECT_TRUE(feature->items().empty());
    copy(QStringLiteral("from the other one"));
    EXPECT_EQ(feature->items().size(), 1u);
}

TEST_F(ClipboardCaptureTest, PollsFastForFourSecondsAfterAChange) {
    EXPECT_EQ(feature->currentInterval(), 1000ms);
    copy(QStringLiteral("a"));
    tick();
    EXPECT_EQ(feature->currentInterval(), 250ms);
    test.scheduler->advance(3500ms);
    EXPECT_EQ(feature->currentInterval(), 250ms);
    test.scheduler->advance(1000ms);
    EXPECT_EQ(feature->currentInterval(), 1000ms);
}

// A clipboard that announces its owners is read at each announcement, with no timer: copies in quick
// succession are all recorded, in order.
TEST_F(ClipboardCaptureTest, AnnouncedCopiesAreEachReadAsTheyAreMade) {
    feature->stop();
    test.pasteboard->announces = true;
    feature->start();
    for (const char* copied : {"one", "two", "three", "four", "five", "six"})
        test.pasteboard->copyText(QString::fromUtf8(copied));
    EXPECT_EQ(captureTexts(feature->items()), (QStringList{"six", "five", "four", "three", "two", "one"}));
    const int reads = test.pasteboard->reads;
    test.scheduler->advance(10s);
    EXPECT_EQ(test.pasteboard->reads, reads) << "nothing polls";
    feature->stop();
    test.pasteboard->copyText(QStringLiteral("while off"));
    EXPECT_EQ(test.pasteboard->reads, reads);
}

TEST_F(ClipboardCaptureTest, ReadsThatAnswerLateStillRecordTheirChange) {
    test.pasteboard->holdReads = true;
    test.pasteboard->copyText(QStringLiteral("slow owner"));
    tick();
    tick();
    EXPECT_EQ(test.pasteboard->reads, 1) << "one read per change, not per tick";
    EXPECT_TRUE(feature->items().empty());
    test.pasteboard->answerReads();
    EXPECT_EQ(captureTexts(feature->items()), QStringList{QStringLiteral("slow owner")});
}

TEST_F(ClipboardCaptureTest, PasteWritesMovesAndTypesIntoTheWindowItCameFrom) {
    copy(QStringLiteral("one"));
    copy(QStringLiteral("two"));
    copy(QString(20001, u'z'));
    feature->togglePanel();
    ASSERT_TRUE(feature->panel().isVisible());
    const ClipItem cutEntry = feature->items().front();
    const ClipItem one = feature->items().back();
    test.windows->setActive(std::nullopt); // the panel holds the keyboard meanwhile
    feature->panel().commit(2);
    EXPECT_FALSE(feature->panel().isVisible());
    EXPECT_EQ(test.pasteboard->writes.back().text, QStringLiteral("one"));
    EXPECT_EQ(feature->items().front().id, one.id);
    EXPECT_EQ(test.windows->activations, std::vector<WindowId>{7});
    test.scheduler->advance(ClipboardFeature::panelPasteDelay);
    ASSERT_EQ(test.keyEvents->sent.size(), 1u);
    EXPECT_EQ(test.keyEvents->sent[0], (std::pair<std::uint32_t, std::uint32_t>{9, Shortcut::control}));
    tick();
    EXPECT_EQ(feature->items().size(), 3u) << "the paste's write is not captured";

    // A cut text pastes as stored and loses its mark at the top.
    ASSERT_TRUE(cutEntry.truncated);
    feature->togglePanel();
    feature->panel().commit(1);
    EXPECT_EQ(test.pasteboard->writes.back().text, *cutEntry.textContent());
    EXPECT_FALSE(feature->items().front().truncated);
    EXPECT_EQ(feature->items().front().id, cutEntry.id);
}

TEST_F(ClipboardCaptureTest, PlainPasteLeavesOnlyTextAndSaysSoWhenItCannotType) {
    PasteboardContent rich;
    rich.types = {QStringLiteral("text/html"), QStringLiteral("text/plain")};
    rich.text = QStringLiteral("bold");
    test.pasteboard->copy(rich);
    tick();
    const auto count = feature->items().size();
    feature->pastePlain();
    EXPECT_EQ(test.pasteboard->content.types, QStringList{QStringLiteral("text/plain")});
    test.scheduler->advance(ClipboardFeature::plainPasteDelay);
    EXPECT_EQ(test.keyEvents->sent.size(), 1u);
    tick();
    EXPECT_EQ(feature->items().size(), count);

    test.permissions->accessibility = false;
    feature->pastePlain();
    settle();
    EXPECT_EQ(test.keyEvents->sent.size(), 1u);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Formatting removed, ready to paste")});
}

TEST_F(ClipboardCaptureTest, CommandBarCommandsOpenThePanelPastePlainAndCleanTheLink) {
    const auto run = [this](const char* id) {
        for (const Command& command : feature->commands())
            if (command.id == QLatin1String(id)) return command.run();
        ADD_FAILURE() << "no command " << id;
    };
    // Plain paste first, while no window of ours has had the keyboard.
    PasteboardContent rich;
    rich.types = {QStringLiteral("text/html"), QStringLiteral("text/plain")};
    rich.text = QStringLiteral("bold");
    test.pasteboard->copy(rich);
    tick();
    run("clipboard.plain");
    EXPECT_EQ(test.pasteboard->content.types, QStringList{QStringLiteral("text/plain")});
    test.scheduler->advance(ClipboardFeature::plainPasteDelay);
    EXPECT_EQ(test.keyEvents->sent.size(), 1u);

    copy(QStringLiteral("https://shop.example/item?id=7&utm_source=mail&fbclid=abc"));
    ASSERT_EQ(feature->items().size(), 2u);

    run("clipboard.panel");
    EXPECT_TRUE(feature->panel().isVisible());
    EXPECT_EQ(feature->panel().items().size(), 2u);
    run("clipboard.panel");
    EXPECT_FALSE(feature->panel().isVisible());

    // The link on the clipboard loses its tracking; the entry keeps the link as copied, and the rewrite is
    // not captured as a copy.
    run("clipboard.cleanurl");
    settle();
    EXPECT_EQ(test.pasteboard->content.text, QStringLiteral("https://shop.example/item?id=7"));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Tracking removed from the link")});
    tick();
    EXPECT_EQ(captureTexts(feature->items()),
              (QStringList{QStringLiteral("https://shop.example/item?id=7&utm_source=mail&fbclid=abc"),
                           QStringLiteral("bold")}));
    run("clipboard.cleanurl");
    settle();
    EXPECT_EQ(toasts.back(), QStringLiteral("No tracked link to clean"));
    EXPECT_EQ(test.pasteboard->writes.size(), 2u) << "nothing left to clean: the clipboard is not written";
}
