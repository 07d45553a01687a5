/*
 * Checks how the notifier derives its permission state and which posts it hands on, with a fake
 * service that records what it receives. The state depends both on whether anything was posted yet
 * and on what the service reports.
 */
#include "Fakes/FakeNotifications.h"
#include "Support/Notifier.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

TEST(NotifierTest, PermissionFollowsTheFirstPostAndTheService) {
    FakeNotifications service;
    Notifier notifier(service);
    EXPECT_EQ(notifier.permission(), Notifier::Permission::notAsked);

    notifier.post(QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("id"));
    EXPECT_EQ(notifier.permission(), Notifier::Permission::allowed);
    ASSERT_EQ(service.posted.size(), 1u);
    EXPECT_EQ(service.posted[0].title, QStringLiteral("T"));
    EXPECT_EQ(service.posted[0].body, QStringLiteral("B"));
    EXPECT_EQ(service.posted[0].identifier, QStringLiteral("id"));
    EXPECT_EQ(service.posted[0].soundName, QString::fromUtf8(Notifier::defaultSound));

    service.available = false;
    EXPECT_EQ(notifier.permission(), Notifier::Permission::denied);
    // The service is known to be unavailable, so the post never reaches it and the count stays at
    // 1.
    notifier.post(QStringLiteral("T"), QStringLiteral("dropped"), QStringLiteral("id"));
    EXPECT_EQ(service.posted.size(), 1u);

    // Until the service knows, the post is its to hold or drop.
    service.known = false;
    // The service is still marked unavailable here; not knowing yet is enough for the post to go
    // through.
    notifier.post(QStringLiteral("T"), QStringLiteral("held"), QStringLiteral("id"));
    ASSERT_EQ(service.posted.size(), 2u);
    EXPECT_EQ(service.posted[1].body, QStringLiteral("held"));
}

TEST(NotifierTest, SettingsOpenNothingOnThisDesktop) {
    FakeNotifications service;
    Notifier notifier(service);
    EXPECT_FALSE(notifier.openSystemSettings());
    // The request does reach the service, although the result is false.
    EXPECT_EQ(service.settingsOpened, 1);
}

} // namespace
} // namespace kuvo
