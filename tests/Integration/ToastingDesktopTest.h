#pragma once

#include "Fakes/TestPlatform.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace kuvo::desktop {

// A module on the desktop with the test platform in English, its toasts taken as texts the notch would
// show.
class ToastingDesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TestPlatform test;
    QStringList toasts;
};

} // namespace kuvo::desktop
