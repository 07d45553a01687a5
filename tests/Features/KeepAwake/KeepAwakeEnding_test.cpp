// The stored form and the explanation of the record of how a keep-awake session ended.

#include "Features/KeepAwake/KeepAwakeEnding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using Reason = KeepAwakeEndReason;

// 2027-01-15 08:00:00.25 UTC.
const KeepAwakeEnding::Time kAt{std::chrono::microseconds(1'799'999'999'000'000 + 250'000)};

TEST(KeepAwakeEndingTest, RoundTripsEveryReasonAndWritesTheLevelOnlyWhenPresent) {
    for (const Reason reason : {Reason::manual, Reason::timer, Reason::lowBattery, Reason::appQuit,
                                Reason::moduleOff, Reason::trigger}) {
        SCOPED_TRACE(rawValue(reason).toStdString());
        KeepAwakeEnding ending{reason, std::nullopt, kAt};
        // Only this reason gets a level, so the loop sees the key both written and left out; an
        // absent level must not be stored as null.
        if (reason == Reason::lowBattery) ending.batteryLevel = 7;
        const auto json = nlohmann::json::parse(ending.encoded().toStdString());
        EXPECT_EQ(json.at("reason"), rawValue(reason).toStdString());
        EXPECT_EQ(json.contains("batteryLevel"), reason == Reason::lowBattery);
        // The stored time is in seconds since 2001-01-01 00:00 UTC, which is 978'307'200 s after
        // the Unix epoch: 1'799'999'999.25 becomes 821'692'799.25. A quarter of a second is exact
        // in binary, so the round trip below can be compared for equality.
        EXPECT_DOUBLE_EQ(json.at("at").get<double>(), 1'799'999'999.25 - 978'307'200.0);
        EXPECT_EQ(KeepAwakeEnding::decoded(ending.encoded()), ending);
        EXPECT_EQ(keepAwakeEndReason(rawValue(reason)), reason);
    }
    const auto lowBattery =
        nlohmann::json::parse(KeepAwakeEnding{Reason::lowBattery, 7, kAt}.encoded().toStdString());
    // The type is checked on its own because the JSON library finds 7.0 equal to 7, so the
    // comparison below would also accept a floating-point level.
    EXPECT_TRUE(lowBattery.at("batteryLevel").is_number_integer());
    EXPECT_EQ(lowBattery.at("batteryLevel"), 7);
}

TEST(KeepAwakeEndingTest, DecodesWhatAnotherWriterStores) {
    struct Case {
        const char* json;
        std::optional<KeepAwakeEnding> expected;
    };
    // Zero on the stored clock. Times count from here in both directions: 12.5 is 12500 ms later
    // and -1 is one second earlier.
    const KeepAwakeEnding::Time start{std::chrono::seconds(978'307'200)};
    // Key order is free and a null level reads like a missing one, even for lowBattery. An unknown
    // reason, a missing or mistyped field, an array, cut-off text and empty text all give no
    // record instead of an exception. 1e300 is a valid JSON number but overflows an integer count
    // of ticks, and such a conversion is undefined in C++, so it has to be refused beforehand.
    const std::vector<Case> cases{
        {R"({"reason":"timer","at":12.5})", KeepAwakeEnding{Reason::timer, std::nullopt, start + 12500ms}},
        {R"({"at":0,"batteryLevel":null,"reason":"lowBattery"})",
         KeepAwakeEnding{Reason::lowBattery, std::nullopt, start}},
        {R"({"reason":"lowBattery","batteryLevel":15,"at":-1})",
         KeepAwakeEnding{Reason::lowBattery, 15, start - 1s}},
        {R"({"reason":"nap","at":1})", std::nullopt},
        {R"({"reason":"timer"})", std::nullopt},
        {R"({"at":1})", std::nullopt},
        {R"({"reason":"timer","at":"yesterday"})", std::nullopt},
        {R"({"reason":"timer","at":1e300})", std::nullopt},
        {R"(["timer",1])", std::nullopt},
        {R"({"reason":"timer","at":)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(KeepAwakeEnding::decoded(QByteArray(c.json)), c.expected);
    }
}

TEST(KeepAwakeEndingTest, ExplanationPerReason) {
    // A manual stop gives an empty text; QString compares null and empty as equal, so either
    // passes. When a lowBattery record has no level, the words "low battery" take the place of the
    // number and its percent sign, so the sentence stays whole for records stored without one.
    const std::vector<std::pair<KeepAwakeEnding, QString>> cases{
        {{Reason::manual, std::nullopt, kAt}, QString()},
        {{Reason::timer, std::nullopt, kAt},
         QStringLiteral("The session ended because the timer you set ran out.")},
        {{Reason::lowBattery, 7, kAt},
         QStringLiteral(
             "The session stopped on its own when the battery dropped to 7 %. If your lid was closed, your "
             "computer went to sleep right then.")},
        {{Reason::lowBattery, std::nullopt, kAt},
         QStringLiteral(
             "The session stopped on its own when the battery dropped to low battery. If your lid was "
             "closed, your computer went to sleep right then.")},
        {{Reason::appQuit, std::nullopt, kAt},
         QStringLiteral("The session stopped because Kuvo Control quit.")},
        {{Reason::moduleOff, std::nullopt, kAt},
         QStringLiteral("The session stopped because you turned the Keep awake module off.")},
        {{Reason::trigger, std::nullopt, kAt},
         QStringLiteral(
             "The session stopped because the condition that started it — charger or external display — no "
             "longer holds.")},
    };
    for (const auto& [ending, text] : cases)
        EXPECT_EQ(ending.explanation(), text) << rawValue(ending.reason).toStdString();
}

} // namespace
} // namespace kuvo
