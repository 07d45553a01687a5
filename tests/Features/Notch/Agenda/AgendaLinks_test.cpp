// Deep links into the calendar application and the meeting-link rules.

#include "Fakes/FakeApplications.h"
#include "Fakes/FakeWorkspace.h"
#include "Features/Notch/Agenda/AgendaDeepLink.h"
#include "Features/Notch/Agenda/MeetingLink.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// The texts end in Z, which Qt's ISO reading turns into a UTC time.
QDateTime utcAt(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// A plus sign must leave as %2B, because decoders that follow the form rules read a bare plus as a
// space.
TEST(AgendaDeepLink, WireForms) {
    EXPECT_EQ(AgendaDeepLink::event(QStringLiteral("a+b")).url()->toEncoded(),
              "kuvoagenda://evento?id=a%2Bb");
    EXPECT_EQ(AgendaDeepLink::newEvent(utcAt("2025-03-04T13:30:00Z"), utcAt("2025-03-04T14:30:00Z"))
                  .url()
                  ->toEncoded(),
              "kuvoagenda://novo?inicio=2025-03-04T13:30:00Z&fim=2025-03-04T14:30:00Z");
    // Dates go out in UTC whatever zone they carry.
    const QDateTime offset = utcAt("2025-03-04T13:30:00Z").toOffsetFromUtc(7200);
    // The offset of 7200 s makes the same instant read 15:30 locally, yet 13:30Z is written. An
    // end that is not given leaves its key out, and with neither date there is no query at all.
    EXPECT_EQ(AgendaDeepLink::newEvent(offset, std::nullopt).url()->toEncoded(),
              "kuvoagenda://novo?inicio=2025-03-04T13:30:00Z");
    EXPECT_EQ(AgendaDeepLink::newEvent(std::nullopt, std::nullopt).url()->toEncoded(), "kuvoagenda://novo");
}

// The ids hold the characters that could break a query. The text "%2B" needs its own percent sign
// encoded, or it would come back as a plus.
TEST(AgendaDeepLink, IdsRoundTripThroughAQueryDecoder) {
    const QString ids[] = {QStringLiteral("a&b=c"), QStringLiteral("1 + 1"), QStringLiteral("reunião ✓/é?#%"),
                           QStringLiteral("%2B"), QStringLiteral("")};
    for (const QString& id : ids) {
        const auto url = AgendaDeepLink::event(id).url();
        ASSERT_TRUE(url) << id.toStdString();
        EXPECT_FALSE(url->query(QUrl::FullyEncoded).contains(u'+')) << id.toStdString();
        EXPECT_EQ(QUrlQuery(*url).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded), id);
        // Still a single item, so the & and = inside an id have not split it. An empty id keeps
        // its item too.
        EXPECT_EQ(QUrlQuery(*url).queryItems().size(), 1);
    }
}

// The list names the kinds of link the calendar accepts. A kind missing from it, or an empty list,
// leads to the start page instead, so each call still opens something.
TEST(AgendaDeepLink, UnlistedKindsOpenTheStartPage) {
    FakeWorkspace workspace;
    const QUrl start(QStringLiteral("kuvoagenda://agenda"));
    AgendaDeepLink::event(QStringLiteral("x")).open(workspace, {QStringLiteral("evento")});
    AgendaDeepLink::newEvent(std::nullopt, std::nullopt).open(workspace, {QStringLiteral("evento")});
    AgendaDeepLink::event(QStringLiteral("x")).open(workspace, {});
    AgendaDeepLink::newEvent(std::nullopt, std::nullopt).open(workspace, {QStringLiteral("novo")});
    ASSERT_EQ(workspace.opened.size(), 4u);
    EXPECT_EQ(workspace.opened[0].toEncoded(), "kuvoagenda://evento?id=x");
    EXPECT_EQ(workspace.opened[1], start);
    EXPECT_EQ(workspace.opened[2], start);
    EXPECT_EQ(workspace.opened[3].toEncoded(), "kuvoagenda://novo");
    AgendaDeepLink::downloadAgenda(workspace);
    EXPECT_EQ(workspace.opened.back().scheme(), "https");
    EXPECT_EQ(workspace.opened.back().path(), "/agenda");
}

// Web links need a host, while the listed meeting schemes pass without one, as "meet:x" shows. The
// scheme's case does not matter. Everything else is refused, the calendar's own scheme included.
TEST(MeetingLink, OpenableRule) {
    const std::pair<const char*, bool> cases[] = {
        {"https://meet.example.com/abc", true},
        {"HTTP://example.com", true},
        {"https:///nohost", false},
        {"https:", false},
        {"zoommtg://zoom.us/join", true},
        {"facetime-audio:+5511", true},
        {"msteams:/l/meetup-join/1", true},
        {"meet:x", true},
        {"webex://x", true},
        {"wbx://x", true},
        {"zoomus://x", true},
        {"facetime://x", true},
        {"mailto:a@b.c", false},
        {"ftp://files.example.com", false},
        {"file:///etc/passwd", false},
        {"kuvoagenda://agenda", false},
        {"/relative/path", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& [text, openable] : cases)
        EXPECT_EQ(MeetingLink::isOpenable(QUrl(QString::fromLatin1(text))), openable) << text;
}

TEST(MeetingLink, TeamsLinksOpenInTheApplicationWhenOneHandlesItsScheme) {
    const QUrl teams(
        QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3Ameeting?context=%7B%7D#frag"));
    // Only the scheme changes; the percent-encoded path, the query and the fragment must survive
    // untouched, as they identify the meeting.
    EXPECT_EQ(MeetingLink::launchURL(teams, true).toEncoded(),
              "msteams://teams.microsoft.com/l/meetup-join/19%3Ameeting?context=%7B%7D#frag");
    EXPECT_EQ(MeetingLink::launchURL(teams, false), teams);
    // The host decides, not the text: here the Teams name is only part of the path.
    const QUrl other(QStringLiteral("https://example.com/teams.microsoft.com"));
    EXPECT_EQ(MeetingLink::launchURL(other, true), other);
    // Plain http is left as it is, even with a handler present.
    const QUrl plain(QStringLiteral("http://teams.microsoft.com/x"));
    EXPECT_EQ(MeetingLink::launchURL(plain, true), plain);

    FakeApplications applications;
    FakeWorkspace workspace;
    // No application is registered yet, so this first link stays https.
    MeetingLink::open(teams, workspace, applications);
    applications.entries.push_back({QStringLiteral("teams"), QStringLiteral("Teams"), {}, {}});
    // The handler is found through the desktop's MIME type for URL schemes, here pointing to the
    // entry added above.
    applications.defaults.insert(QStringLiteral("x-scheme-handler/msteams"), QStringLiteral("teams"));
    MeetingLink::open(teams, workspace, applications);
    // Not an openable link, so it adds nothing: three calls leave two opened URLs.
    MeetingLink::open(QUrl(QStringLiteral("mailto:x@y.z")), workspace, applications);
    ASSERT_EQ(workspace.opened.size(), 2u);
    EXPECT_EQ(workspace.opened[0].scheme(), "https");
    EXPECT_EQ(workspace.opened[1].scheme(), "msteams");
}

} // namespace
} // namespace kuvo
