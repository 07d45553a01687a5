#include "Support/ReferenceDate.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kuvo {
namespace {

TEST(ReferenceDate, StoredDatesReadBackToTheMicrosecondAndFarOnesStayInRange) {
    using namespace std::chrono;
    EXPECT_EQ(ReferenceDate::toTime(0), sys_seconds(seconds(978307200)));
    for (const double stored : {0.0, 800000000.125, 1234567.000001, -150000000.5, 3e9})
        EXPECT_EQ(ReferenceDate::seconds(ReferenceDate::toTime(stored)), stored) << stored;

    // Nothing a file can hold overflows the clock; the far ones are held at its edges, in order.
    const auto far = ReferenceDate::toTime(1e300);
    const auto past = ReferenceDate::toTime(-1e300);
    EXPECT_GT(far, ReferenceDate::toTime(3e9));
    EXPECT_LT(past, ReferenceDate::toTime(-3e9));
    EXPECT_EQ(ReferenceDate::toTime(std::numeric_limits<double>::quiet_NaN()), ReferenceDate::toTime(0));
}

} // namespace
} // namespace kuvo
