// The permission card: how a request reads at a width, when "Allow" is offered, and the 0.6 s during
// which the buttons ignore clicks.

#include "Fakes/FakeClock.h"
#include "Features/Notch/Agents/PermissionCard.h"
#include "Features/Notch/Agents/PermissionLayout.h"
#include "Support/Localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

AgentPermission permissionCardRequest(const char* detail, const char* id = "r1") {
    AgentPermission request;
    request.id = QString::fromLatin1(id);
    request.project = QStringLiteral("shop");
    request.tool = QStringLiteral("Bash");
    request.cwd = QStringLiteral("/home/ana/shop");
    request.detail = QString::fromUtf8(detail);
    request.digest = "d1";
    request.verified = true;
    return request;
}

TEST(PermissionLayoutTest, HomeShowsAsTilde) {
    struct Case {
        const char* path;
        const char* home;
        const char* shown;
    };
    for (const Case c : {Case{"/home/ana/shop", "/home/ana", "~/shop"}, Case{"/home/ana", "/home/ana", "~"},
                         Case{"/home/anabel/x", "/home/ana", "/home/anabel/x"}, Case{"/srv/x", "/", "/srv/x"},
                         Case{"/srv/x", "", "/srv/x"}})
        EXPECT_EQ(
            PermissionLayout::abbreviatingHome(QString::fromLatin1(c.path), QString::fromLatin1(c.home)),
            QString::fromLatin1(c.shown))
            << c.path;
}

TEST(PermissionLayoutTest, WhatTheBoxSaysAndWhetherAllowIsOffered) {
    struct Case {
        const char* name;
        AgentPermission request;
        double width;
        const char* text; // none: not checked
        bool fits;
        bool unusual;
        bool allows;
    };
    AgentPermission noDetail = permissionCardRequest("");
    noDetail.detail.reset();
    AgentPermission truncated = permissionCardRequest("{}\nls -la");
    truncated.truncated = true;
    AgentPermission unverified = permissionCardRequest("{}\nls -la");
    unverified.verified = false;
    AgentPermission other = permissionCardRequest("line one\nline two");
    other.tool = QStringLiteral("Edit");
    const QString megabyte(1 << 20, QLatin1Char('x'));
    AgentPermission huge = permissionCardRequest("");
    huge.detail = QStringLiteral("{}\n") + megabyte;
    const Case cases[] = {
        {"shell, first line {} left out", permissionCardRequest("{}\nls -la"), 400, "Bash · ~/shop\nls -la",
         true, false, true},
        {"shell, first line kept after the command", permissionCardRequest("{\"a\":1}\nls"), 400,
         "Bash · ~/shop\nls\n{\"a\":1}", true, false, true},
        // A line break where none belongs is marked and unusual.
        {"other tools on one line", other, 400, "Edit · ~/shop\nline one ⏎ line two", true, true, false},
        {"no detail", noDetail, 400, "Bash · ~/shop", true, false, false},
        {"truncated", truncated, 400, nullptr, true, false, false},
        {"unverified", unverified, 400, nullptr, true, false, false},
        {"unusual characters", permissionCardRequest("{}\nrm \u202Eexe.txt"), 400, nullptr, true, true,
         false},
        {"narrow: nothing fits", permissionCardRequest("{}\nls"), 20, nullptr, false, false, false},
        {"six lines", permissionCardRequest("{}\n1\n2\n3\n4\n5"), 400, nullptr, false, false, false},
        {"a megabyte", huge, 400, nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        const PermissionLayout layout =
            PermissionLayout::make(c.request, c.width, QStringLiteral("/home/ana"));
        if (c.text) {
            EXPECT_EQ(layout.text, QString::fromUtf8(c.text)) << c.name;
        }
        EXPECT_EQ(layout.fits, c.fits) << c.name;
        EXPECT_EQ(layout.unusual, c.unusual) << c.name;
        EXPECT_EQ(PermissionLayout::allows(c.request, layout), c.allows) << c.name;
    }
}

TEST(PermissionLayoutTest, LinesAreCountedOnlyAsFarAsTheBudgetNeeds) {
    EXPECT_EQ(PermissionLayout::lineCount(QStringLiteral("ls"), 20), std::numeric_limits<int>::max());
    EXPECT_EQ(PermissionLayout::lineCount({}, 300), 0);
    EXPECT_EQ(PermissionLayout::lineCount(QStringLiteral("a\nb"), 300), 2);
    EXPECT_EQ(PermissionLayout::lineCount(QStringLiteral("a\n"), 300), 2) << "a final break opens a line";
    EXPECT_EQ(PermissionLayout::lineCount(QString(1 << 20, QLatin1Char('x')), 300, 5), 6);
}

TEST(PermissionLayoutTest, TheCacheKeepsALayoutPerRequestDigestAndHalfPointAndEmptiesPast64) {
    PermissionLayoutCache cache(QStringLiteral("/home/ana"));
    const AgentPermission request = permissionCardRequest("{}\nls");
    const PermissionLayout* first = &cache.layout(request, 300);
    EXPECT_EQ(&cache.layout(request, 300.2), first) << "the same half point";
    cache.layout(request, 300.3);
    EXPECT_EQ(cache.size(), 2u);
    for (int i = 0; i < 70; ++i)
        cache.layout(permissionCardRequest("{}\nls", QString::number(i).toLatin1().constData()), 300);
    EXPECT_LE(cache.size(), PermissionLayoutCache::capacity + 1);
}

struct CardFixture : ::testing::Test {
    FakeClock clock;
    PermissionLayoutCache cache{QStringLiteral("/home/ana")};
    PermissionCard card{clock, cache};
    std::vector<AgentDecision> answers;

    void SetUp() override {
        Localization::setCurrentForTesting(AppLanguage::english);
        card.answer = [this](AgentDecision decision) { answers.push_back(decision); };
        card.setRequest(permissionCardRequest("{}\nls -la"), 0);
        card.resize(600, card.heightFor(600));
    }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }
    void press(PermissionCard::Button button) {
        const QPointF at = card.buttonRect(button).center();
        QMouseEvent release(QEvent::MouseButtonRelease, at, card.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&card, &release);
    }
    void picture(const QString& name) {
        QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QString folder = QStringLiteral(KUVO_BINARY_DIR "/notch-pictures");
        QDir().mkpath(folder);
        image.save(folder + QLatin1Char('/') + name);
    }
};

TEST_F(CardFixture, ButtonsWaitSixTenthsOfASecondAfterTheCardAndEachNewRequest) {
    press(PermissionCard::Button::deny);
    EXPECT_TRUE(answers.empty()) << "not shown yet";
    card.show();
    EXPECT_TRUE(card.allowed());
    clock.advance(599ms);
    press(PermissionCard::Button::allow);
    press(PermissionCard::Button::deny);
    EXPECT_TRUE(answers.empty());
    clock.advance(1ms);
    picture(QStringLiteral("permission-card.png"));
    press(PermissionCard::Button::allow);
    EXPECT_EQ(answers, std::vector<AgentDecision>{AgentDecision::allow});

    card.setRequest(permissionCardRequest("{}\npwd", "r2"), 2);
    press(PermissionCard::Button::terminal);
    EXPECT_EQ(answers.size(), 1u) << "the next request arms anew";
    clock.advance(600ms);
    press(PermissionCard::Button::terminal);
    EXPECT_EQ(answers.back(), AgentDecision::ask);
}

TEST_F(CardFixture, AllowWithoutTheConditionsNeverAnswersAndShowAllExpandsALongDetail) {
    AgentPermission request = permissionCardRequest("{}\n1\n2\n3\n4\n5\n6", "long");
    card.setRequest(request, 1);
    card.resize(600, card.heightFor(600));
    card.show();
    clock.advance(1s);
    EXPECT_FALSE(card.allowed());
    EXPECT_EQ(card.warning(), QStringLiteral("Check it in the terminal: the request doesn't fit here"));
    EXPECT_EQ(card.shownLines(), 2);
    press(PermissionCard::Button::allow);
    EXPECT_TRUE(answers.empty());
    picture(QStringLiteral("permission-card-long.png"));
    bool asked = false;
    card.onExpand = [&](bool expand) { asked = expand; };
    press(PermissionCard::Button::showAll);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(card.buttonRect(PermissionCard::Button::showAll).isValid());
}

// The tab sizes the card before giving it its width: the height must count the lines at the new width,
// or the last line of a request sits under the buttons while "Allow" is offered.
TEST_F(CardFixture, TheHeightCountsTheLinesAtTheWidthItIsFor) {
    struct Case {
        const char* detail;
        double from;
        double to;
    };
    const std::string wraps = "{}\necho " + std::string(40, 'a') + " " + std::string(40, 'b');
    const std::vector<Case> cases{
        {"{}\nls\npwd\nwhoami\ndate", 600, 300},     // four lines at either width
        {"{}\nls\npwd\nwhoami\ndate\nid", 600, 300}, // five
        {wraps.c_str(), 900, 300},                   // one line wide, three narrow
        {wraps.c_str(), 300, 900},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        card.resize(int(c.from), 100);
        card.setRequest(permissionCardRequest(c.detail, QString::number(++n).toLatin1().constData()), 0);
        const int height = card.heightFor(c.to);
        card.resize(int(c.to), height);
        EXPECT_EQ(card.height(), card.heightFor(card.width()));
        // Every line of the box lies above the buttons.
        const double lines = card.shownLines() * QFontMetricsF(PermissionLayout::detailFont()).lineSpacing();
        const double boxTop = PermissionCard::inset + 16 + PermissionCard::spacing +
                              (card.warning().isEmpty() ? 0 : 13 + PermissionCard::spacing);
        EXPECT_LE(boxTop + lines, card.buttonRect(PermissionCard::Button::allow).top());
    }
}

TEST_F(CardFixture, OnScreenTheCardComesInAndGoesAndAPressedButtonShrinks) {
    card.show();
    card.appear();
    EXPECT_DOUBLE_EQ(card.presence(), 0) << "a card that has not come in starts from nothing";
    clock.advance(1s);
    // A spring comes to rest only within a hair of its target.
    EXPECT_NEAR(card.presence(), 1, 1e-6);

    const QPointF at = card.buttonRect(PermissionCard::Button::deny).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, card.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&card, &down);
    clock.advance(1s);
    EXPECT_NEAR(card.pressedScale(PermissionCard::Button::deny), 0.95, 1e-6);
    EXPECT_DOUBLE_EQ(card.pressedScale(PermissionCard::Button::allow), 1);
    press(PermissionCard::Button::deny);
    EXPECT_EQ(answers, std::vector<AgentDecision>{AgentDecision::deny});
    clock.advance(1s);
    EXPECT_NEAR(card.pressedScale(PermissionCard::Button::deny), 1, 1e-6);

    // On its way out it answers nothing, and it hides once faded.
    card.leave();
    EXPECT_TRUE(card.isLeaving());
    clock.advance(1s);
    press(PermissionCard::Button::terminal);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.isHidden(); }, 2000));
}

TEST_F(CardFixture, TheEntranceStartsFromTheCardsOwnStateWhateverItsWindow) {
    card.appear();
    EXPECT_DOUBLE_EQ(card.presence(), 0) << "not shown: it still comes in from nothing";
    clock.advance(1s);
    EXPECT_NEAR(card.presence(), 1, 1e-6);

    card.show();
    card.leave();
    clock.advance(100ms);
    const double halfway = card.presence();
    ASSERT_GT(halfway, 0);
    ASSERT_LT(halfway, 1);
    card.appear();
    EXPECT_DOUBLE_EQ(card.presence(), halfway) << "called back on its way out, it turns round where it is";
    EXPECT_FALSE(card.isLeaving());

    card.leave();
    clock.advance(1s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.isHidden(); }, 2000));
    card.show();
    card.appear();
    EXPECT_DOUBLE_EQ(card.presence(), 0) << "once gone, the next entrance starts from nothing again";
}

} // namespace
} // namespace kuvo
