#pragma once

#include "Features/Clipboard/ClipboardFeature.h"

#include "Fakes/FakeClipboardStore.h"
#include "Fakes/TestPlatform.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kuvo {

// A clipboard module on the fake platform with a fake store the test feeds; make() builds it anew, as a
// relaunch would.
class ClipboardFeatureFixture : public ::testing::Test {
protected:
    ClipboardFeatureFixture() { make(); }

    void make() {
        feature.reset();
        auto owned = std::make_unique<FakeClipboardStore>(folder.path(), *test.secrets, *test.clock);
        store = owned.get();
        feature = std::make_unique<ClipboardFeature>(test.context, std::move(owned));
    }

    QTemporaryDir folder;
    TestPlatform test;
    FakeClipboardStore* store = nullptr;
    std::unique_ptr<ClipboardFeature> feature;
};

} // namespace kuvo
