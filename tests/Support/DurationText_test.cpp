/*
 * Checks how a number of seconds turns into short hours-and-minutes text in each language.
 */
#include "Support/DurationText.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

TEST(DurationText, HoursAndMinutesInEachLanguage) {
    struct Case {
        qint64 seconds;
        AppLanguage language;
        const char* text;
    };
    // Seconds are cut off, not rounded, so 59 gives 0m. Zero minutes vanish after full hours,
    // hours do not roll over into days, and a negative length reads as zero.
    const Case cases[] = {
        {85 * 60, AppLanguage::english, "1h 25m"},
        {85 * 60, AppLanguage::portuguese, "1h 25min"},
        {85 * 60, AppLanguage::spanish, "1 h 25 min"},
        {2 * 3600, AppLanguage::english, "2h"},
        {2 * 3600 + 59, AppLanguage::spanish, "2 h"},
        {60, AppLanguage::portuguese, "1min"},
        {59, AppLanguage::english, "0m"},
        {-5, AppLanguage::spanish, "0 min"},
        {25 * 3600 + 60, AppLanguage::automatic, "25h 1m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DurationText::abbreviated(c.seconds, c.language), QString::fromUtf8(c.text))
            << c.seconds << " s";
}

} // namespace
} // namespace kuvo
