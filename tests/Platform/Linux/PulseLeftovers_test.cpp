#include "Platform/Linux/PulseLeftovers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace kuvo;

namespace {

// The host part of our own tag.
std::string host() {
    const std::string tag = PulseLeftovers::ownerTag();
    return tag.substr(0, tag.find('/'));
}

// A process id that was in use a moment ago and is free now.
pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

// A sink of ours is a leftover when no running process of this host made it; a tag that cannot be read
// counts as none, and another host's sink is never ours to judge.
TEST(PulseLeftovers, ASinkIsLeftOverOnlyWhenItsOwnerIsGone) {
    const std::string ownStart = PulseLeftovers::ownerTag().substr(PulseLeftovers::ownerTag().rfind('/') + 1);
    ASSERT_FALSE(ownStart.empty());
    const std::string self = std::to_string(getpid());
    const struct {
        std::optional<std::string> tag;
        bool leftover;
    } cases[] = {
        {PulseLeftovers::ownerTag(), false},
        {std::nullopt, true},
        {"", true},
        {"no slashes", true},
        {host() + "/" + self, true},
        {host() + "/abc/" + ownStart, true},
        {host() + "/-4/" + ownStart, true},
        // The id is ours but the process that made the sink started at another time: the id was reused.
        {host() + "/" + self + "/1", true},
        {host() + "/" + std::to_string(endedProcess()) + "/" + ownStart, true},
        {"elsewhere.example/" + self + "/1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PulseLeftovers::isLeftover(c.tag ? c.tag->c_str() : nullptr), c.leftover)
            << (c.tag ? *c.tag : "(no tag)");
}
