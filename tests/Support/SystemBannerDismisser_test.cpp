// The banner dismisser's search over a fake window tree: the window bounds, the close-button words and
// the depth limit.

#include "Support/SystemBannerDismisser.h"

#include <gtest/gtest.h>

#include <memory>

namespace kuvo {
namespace {

using SystemBannerDismisser::Element;

// One node of a fake window tree. The fields set what the overrides answer, and the counters show
// which node was acted on. A node owns its kids, so the root has to outlive any pointer taken from
// the tree.
struct FakeBannerElement : Element {
    std::optional<QString> roleName;
    std::vector<QString> words;
    std::vector<std::unique_ptr<FakeBannerElement>> kids;
    bool unreadable = false;
    bool cancels = false;
    int presses = 0, cancelled = 0;

    std::optional<QString> role() const override { return roleName; }
    std::vector<QString> texts() const override { return words; }
    std::optional<std::vector<Element*>> children() const override {
        // nullopt means the children could not be read, unlike the empty list of a node that has
        // none.
        if (unreadable) return std::nullopt;
        std::vector<Element*> result;
        for (const auto& kid : kids)
            result.push_back(kid.get());
        return result;
    }
    bool press() override {
        ++presses;
        return true;
    }
    bool cancel() override {
        ++cancelled;
        return cancels;
    }
    // Kids sit behind unique_ptr, so the returned reference stays good when a later add makes the
    // vector grow. Calls can be chained, and a node changed after it was added.
    FakeBannerElement& add(std::optional<QString> role = std::nullopt, std::vector<QString> texts = {}) {
        kids.push_back(std::make_unique<FakeBannerElement>());
        kids.back()->roleName = std::move(role);
        kids.back()->words = std::move(texts);
        return *kids.back();
    }
};

const QString kButton = QStringLiteral("AXButton");

// `groups` nested groups below `root` and a button in the last, so the search reaches the button's group
// at that depth.
FakeBannerElement& bannerChain(FakeBannerElement& root, int groups, const QString& text) {
    // Each pass moves one level down: 2 groups give root, group, group, button, while 0 makes the
    // button a direct child of root.
    FakeBannerElement* at = &root;
    for (int i = 0; i < groups; ++i)
        at = &at->add(QStringLiteral("AXGroup"));
    return at->add(kButton, {text});
}

TEST(SystemBannerDismisserTest, FindsTheButtonAtDepthSixNotSeven) {
    for (const int depth : {0, 6, 7}) {
        FakeBannerElement window;
        FakeBannerElement& button = bannerChain(window, depth, QStringLiteral("Close"));
        EXPECT_EQ(SystemBannerDismisser::closeButton(window), depth <= 6 ? &button : nullptr) << depth;
    }
}

TEST(SystemBannerDismisserTest, TheSixWordsInAnyCaseAndAnyText) {
    // The word is in the second text and may be part of a longer one, so reading just the first
    // text, or comparing whole texts, would fail here.
    for (const char* word : {"Cerrar", "CLOSE", "descartar", "Dismiss all", "ocultar", "Hide banner"}) {
        FakeBannerElement window;
        FakeBannerElement& button = window.add(kButton, {QStringLiteral("Notice"), QString::fromUtf8(word)});
        EXPECT_EQ(SystemBannerDismisser::closeButton(window), &button) << word;
    }
    FakeBannerElement window;
    // Two near misses come first: a button without a close word, and a close word on something
    // that is not a button.
    window.add(kButton, {QStringLiteral("Open settings")});
    window.add(QStringLiteral("AXStaticText"), {QStringLiteral("close")});
    // The outer button does not match, yet the search has to go on into its kids.
    FakeBannerElement& nested =
        window.add(kButton, {QStringLiteral("More")}).add(kButton, {QStringLiteral("x")});
    nested.words = {QStringLiteral("Help"), QStringLiteral("closes this")};
    EXPECT_EQ(SystemBannerDismisser::closeButton(window), &nested);
    FakeBannerElement unreadable;
    unreadable.unreadable = true;
    EXPECT_EQ(SystemBannerDismisser::closeButton(unreadable), nullptr);
}

// Width below 600, height below 240 and y below 140 must all hold. Each rejected rectangle puts
// one value exactly on its limit; the last one sits half a unit inside all three.
TEST(SystemBannerDismisserTest, WindowBoundsAreStrict) {
    EXPECT_TRUE(SystemBannerDismisser::looksLikeBanner(QRectF(1500, 40, 356, 80)));
    EXPECT_FALSE(SystemBannerDismisser::looksLikeBanner(QRectF(1500, 40, 600, 80)));
    EXPECT_FALSE(SystemBannerDismisser::looksLikeBanner(QRectF(1500, 40, 356, 240)));
    EXPECT_FALSE(SystemBannerDismisser::looksLikeBanner(QRectF(1500, 140, 356, 80)));
    EXPECT_TRUE(SystemBannerDismisser::looksLikeBanner(QRectF(1500, 139.5, 599.5, 239.5)));
}

TEST(SystemBannerDismisserTest, AttemptPressesOrCancelsTheFirstBanner) {
    FakeBannerElement big, deep, banner;
    bannerChain(big, 0, QStringLiteral("Close"));
    bannerChain(deep, 7, QStringLiteral("Close"));
    deep.cancels = false;
    FakeBannerElement& button = bannerChain(banner, 2, QStringLiteral("Close"));
    // The first window is too wide at 800, so its button stays unpressed although it is in reach.
    // The second has banner size but its button is at depth 7, and its refused cancel must let the
    // attempt go on to the later windows.
    const std::vector<SystemBannerDismisser::Window> windows{{&big, QRectF(0, 0, 800, 100)},
                                                             {&deep, QRectF(0, 0, 300, 80)},
                                                             {&banner, std::nullopt},
                                                             {&banner, QRectF(0, 0, 300, 80)}};
    EXPECT_TRUE(SystemBannerDismisser::attempt(windows));
    EXPECT_EQ(big.kids[0]->presses, 0);
    EXPECT_EQ(deep.cancelled, 1); // no button within reach: cancelled, which it refused
    EXPECT_EQ(button.presses, 1);

    // Without a button, an accepted cancel is enough for the attempt to succeed.
    FakeBannerElement cancellable;
    cancellable.cancels = true;
    EXPECT_TRUE(SystemBannerDismisser::attempt({{&cancellable, QRectF(0, 0, 300, 80)}}));
    EXPECT_FALSE(SystemBannerDismisser::attempt({}));
}

} // namespace
} // namespace kuvo
