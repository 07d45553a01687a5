// The agenda snapshot format: what decodes and what makes the whole file unreadable, the date and colour
// readings, and which days a snapshot covers, across days of 23 and 25 hours.

#include "Features/Notch/Agenda/AgendaSnapshot.h"
#include "Features/Notch/Agenda/Rfc3339.h"

#include <gtest/gtest.h>
#include <string>

namespace kuvo {
namespace {

// A valid event from which the tests make their variants by replacing one piece.
const std::string kEvent = R"({"id":"a","title":"Standup","start":"2025-03-04T13:30:00Z",)"
                           R"("end":"2025-03-04T14:00:00Z","isAllDay":false,"colorHex":"#3499ff"})";

// The extra text follows the events array directly, so it must bring its own leading comma.
std::string snapshotWith(const std::string& events, const std::string& extra = {}) {
    return R"({"version":1,"generatedAt":"2025-03-04T08:00:00Z","events":[)" + events + "]" + extra + "}";
}

// Changes the first match in a copy of the event. The searched text must occur in it: otherwise
// find gives npos and replace throws std::out_of_range.
std::string eventWith(const std::string& replace, const std::string& with) {
    std::string event = kEvent;
    const auto at = event.find(replace);
    return event.replace(at, replace.size(), with);
}

QDateTime utc(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

TEST(AgendaSnapshot, DecodesEveryFieldAndIgnoresUnknownKeys) {
    // Unknown keys are placed at both levels, one of them nested, to show that skipping them does
    // not disturb the fields around them.
    const auto snapshot = AgendaSnapshot::decode(
        snapshotWith(eventWith(R"("isAllDay":false)",
                               R"("isAllDay":true,"location":"Sala 2","meetingURL":"https://x.test/j",)"
                               R"("extra":{"deep":[1,2]})"),
                     R"(,"links":["evento","novo","futuro"],"other":null)"));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->generatedAt, utc("2025-03-04T08:00:00Z"));
    ASSERT_EQ(snapshot->events.size(), 1u);
    const auto& event = snapshot->events[0];
    EXPECT_EQ(event.id, "a");
    EXPECT_EQ(event.title, "Standup");
    EXPECT_EQ(event.start, utc("2025-03-04T13:30:00Z"));
    EXPECT_TRUE(event.isAllDay);
    EXPECT_EQ(event.location, QStringLiteral("Sala 2"));
    EXPECT_EQ(event.meetingURL, QUrl(QStringLiteral("https://x.test/j")));
    // A kind of link this program does not use is kept as well, in the order written.
    EXPECT_EQ(snapshot->links, (QStringList{"evento", "novo", "futuro"}));
}

// A null and a missing key both read as no value, for the links as well as for the meeting URL.
TEST(AgendaSnapshot, OptionalKeysMayBeNullOrAbsent) {
    for (const std::string& extra : {std::string(), std::string(R"(,"links":null)")}) {
        const auto snapshot = AgendaSnapshot::decode(snapshotWith(
            eventWith(R"("isAllDay")", R"("meetingURL":null,"location":null,"isAllDay")"), extra));
        ASSERT_TRUE(snapshot) << extra;
        EXPECT_FALSE(snapshot->links);
        EXPECT_FALSE(snapshot->events[0].meetingURL);
    }
    // An empty list of events is still a valid snapshot.
    EXPECT_TRUE(AgendaSnapshot::decode(snapshotWith("")));
}

// One bad value refuses the whole snapshot, even beside a good event, so a reader never gets part
// of a file.
TEST(AgendaSnapshot, RejectsTheWholeFile) {
    // Far deeper than the limit; a parser that recursed without one could run out of stack here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The version past 64 bits is 2^64 + 1: cut down to 64 bits it would become 1 and pass as the
    // supported version.
    const std::pair<const char*, std::string> cases[] = {
        {"version 2", R"({"version":2,"generatedAt":"2025-03-04T08:00:00Z","events":[]})"},
        {"version as text", R"({"version":"1","generatedAt":"2025-03-04T08:00:00Z","events":[]})"},
        {"version missing", R"({"generatedAt":"2025-03-04T08:00:00Z","events":[]})"},
        {"version past 64 bits",
         R"({"version":18446744073709551617,"generatedAt":"2025-03-04T08:00:00Z","events":[]})"},
        {"generatedAt null", R"({"version":1,"generatedAt":null,"events":[]})"},
        {"events missing", R"({"version":1,"generatedAt":"2025-03-04T08:00:00Z"})"},
        {"events an object", R"({"version":1,"generatedAt":"2025-03-04T08:00:00Z","events":{}})"},
        {"no colour", snapshotWith(eventWith(R"(,"colorHex":"#3499ff")", ""))},
        {"all-day as number", snapshotWith(eventWith(R"("isAllDay":false)", R"("isAllDay":0)"))},
        {"id as number", snapshotWith(eventWith(R"("id":"a")", R"("id":7)"))},
        {"date alone", snapshotWith(eventWith("2025-03-04T13:30:00Z", "2025-03-04"))},
        {"meeting link that is no URL",
         snapshotWith(eventWith(R"("isAllDay")", R"("meetingURL":"a b c","isAllDay")"))},
        {"location as number", snapshotWith(eventWith(R"("isAllDay")", R"("location":3,"isAllDay")"))},
        {"links with a number", snapshotWith(kEvent, R"(,"links":["evento",1])")},
        {"links as text", snapshotWith(kEvent, R"(,"links":"evento")")},
        {"an event that is not an object", snapshotWith(kEvent + ",[]")},
        {"top level array", "[" + kEvent + "]"},
        {"not JSON", "version: 1"},
        {"empty", ""},
        {"trailing garbage", snapshotWith(kEvent) + "x"},
        {"invalid UTF-8", snapshotWith(eventWith("Standup", "Stand\xff\xfeup"))},
        {"nesting past 512", snapshotWith(kEvent, R"(,"x":)" + deep)},
        {"year out of range", snapshotWith(eventWith("2025-03-04T13:30:00Z", "12025-03-04T13:30:00Z"))},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(AgendaSnapshot::decode(bytes)) << name;
}

TEST(AgendaSnapshot, UnknownValuesAreSkippedToTheDepthTheWriterReads) {
    // 500 arrays inside the top-level object stay below the limit of 512, so the unknown value is
    // skipped and the snapshot still decodes.
    const std::string nested = std::string(500, '[') + std::string(500, ']');
    EXPECT_TRUE(AgendaSnapshot::decode(snapshotWith(kEvent, R"(,"x":)" + nested)));
}

TEST(AgendaSnapshot, AMillionEventsAreReadOrRefusedWithoutTrouble) {
    std::string events;
    // Each object is followed by a comma and the last one is added without, so the text is
    // well-formed JSON. What refuses it is that the events lack their required keys.
    for (int i = 0; i < 1'000'000; ++i)
        events += "{},";
    events += "{}";
    EXPECT_FALSE(AgendaSnapshot::decode(snapshotWith(events)));
}

TEST(Rfc3339, AcceptsInternetDateTimesOnly) {
    // The first four rows are one instant: 15:30 less 2 hours and 10:00 plus 3:30 are both 13:30
    // UTC. Digits past the milliseconds are cut, so .2509 gives 250, not 251. Seconds stop at 59,
    // so a leap second is refused, and the day must exist in its month and year.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"2025-03-04T13:30:00Z", 1741095000000},
        {"2025-03-04T15:30:00+02:00", 1741095000000},
        {"2025-03-04T10:00:00-03:30", 1741095000000},
        {"2025-03-04t13:30:00z", 1741095000000},
        {"2025-03-04T13:30:00.250Z", 1741095000250},
        {"2025-03-04T13:30:00.2509Z", 1741095000250},
        {"2024-02-29T00:00:00Z", 1709164800000},
        {"0000-01-01T00:00:00Z", -62167219200000},
        {"9999-12-31T23:59:59Z", 253402300799000},
        {"2025-03-04", std::nullopt},
        {"13:30:00Z", std::nullopt},
        {"2025-03-04T13:30:00", std::nullopt},
        {"2025-03-04T13:30Z", std::nullopt},
        {"2025-03-04 13:30:00Z", std::nullopt},
        {"2025-03-04T13:30:00.Z", std::nullopt},
        {"2025-03-04T13:30:00+0200", std::nullopt},
        {"2025-03-04T13:30:00+24:00", std::nullopt},
        {"2025-03-04T24:00:00Z", std::nullopt},
        {"2025-03-04T23:59:60Z", std::nullopt},
        {"2025-02-29T00:00:00Z", std::nullopt},
        {"2025-13-01T00:00:00Z", std::nullopt},
        {"2025-00-10T00:00:00Z", std::nullopt},
        {"+2025-03-04T13:30:00Z", std::nullopt},
        {"04/03/2025 13:30", std::nullopt},
        {"1741095000", std::nullopt},
        {"2025-03-04T13:30:00Zjunk", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Rfc3339::parse(text), expected) << text;
    // Milliseconds are dropped, not rounded: 999 of them do not carry into the next second.
    EXPECT_EQ(Rfc3339::formatUtc(1741095000999), "2025-03-04T13:30:00Z");
}

TEST(AgendaSnapshot, ColourRules) {
    // Spaces and tabs around the text are trimmed, a line break is not. After at most one #, six
    // characters must remain. A leading plus counts as one of them, so "+0abcd" is the number
    // 0x0abcd, or 00 ab cd; a minus, or a plus further in, is refused.
    const std::pair<const char*, std::optional<QRgb>> cases[] = {
        {" #3499ff\t", qRgb(0x34, 0x99, 0xff)},
        {"3499FF", qRgb(0x34, 0x99, 0xff)},
        {"+0abcd", qRgb(0x00, 0xab, 0xcd)},
        {"#ghijkl", std::nullopt},
        {"#3499f", std::nullopt},
        {"", std::nullopt},
        {"##3499ff", std::nullopt},
        {"\n3499ff", std::nullopt},
        {"3499ff0", std::nullopt},
        {"-3499f", std::nullopt},
        {"34+99f", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto color = AgendaSnapshot::color(QString::fromLatin1(text));
        // Compared as plain RGB values, so that a missing colour and a wrong one both show up as a
        // difference.
        EXPECT_EQ(color ? std::optional<QRgb>(color->rgb()) : std::nullopt, expected) << text;
    }
}

// The window runs from local midnight of the day of writing up to, but not including, local
// midnight two calendar days later.
TEST(AgendaSnapshot, CoversTheDayItWasWrittenAndTheNext) {
    const QTimeZone berlin("Europe/Berlin");
    // Without this zone in the system's time zone data the rows below would mean nothing, so the
    // test stops here.
    ASSERT_TRUE(berlin.isValid());
    struct Case {
        const char* generatedAt;
        const char* now;
        bool covers;
    };
    // In the first row 21:59 UTC is 23:59 on 9 June in Berlin, so the window ends at 11 June
    // 00:00, which is 22:00 UTC on the 10th. The March window lasts 47 hours and the October one
    // 49. Adding a fixed 48 hours would accept 22:00 UTC on 31 March and refuse 22:30 on 27
    // October.
    const Case cases[] = {
        // 23:59 yesterday (Berlin) covers all of today.
        {"2025-06-09T21:59:00Z", "2025-06-10T21:59:59Z", true},
        // Written at 00:00 the day before yesterday: nothing of today.
        {"2025-06-07T22:00:00Z", "2025-06-09T22:00:00Z", false},
        {"2025-06-07T22:00:00Z", "2025-06-09T21:59:59Z", true},
        {"2025-06-08T12:00:00Z", "2025-06-07T21:59:59Z", false},
        // 30 March has 23 hours: two calendar days end at 1 April 00:00 CEST, 22:00 UTC.
        {"2025-03-30T10:00:00Z", "2025-03-31T21:59:59Z", true},
        {"2025-03-30T10:00:00Z", "2025-03-31T22:00:00Z", false},
        {"2025-03-30T10:00:00Z", "2025-03-29T23:00:00Z", true},
        {"2025-03-30T10:00:00Z", "2025-03-29T22:59:59Z", false},
        // 26 October has 25 hours: the window ends at 28 October 00:00 CET, 23:00 UTC.
        {"2025-10-26T10:00:00Z", "2025-10-27T22:30:00Z", true},
        {"2025-10-26T10:00:00Z", "2025-10-27T23:00:00Z", false},
        {"2025-10-26T10:00:00Z", "2025-10-25T22:00:00Z", true},
    };
    for (const auto& c : cases) {
        // Only the time of writing is set; coverage does not depend on there being events.
        AgendaSnapshot snapshot;
        snapshot.generatedAt = utc(c.generatedAt);
        EXPECT_EQ(snapshot.covers(utc(c.now), berlin), c.covers) << c.generatedAt << " at " << c.now;
    }
}

} // namespace
} // namespace kuvo
