#pragma once

#include "Platform/PowerAssertions.h"

#include <memory>
#include <vector>

namespace kuvo {

// Keeps a list of the assertions held now; the test can make creation fail.
class FakePowerAssertions : public PowerAssertions {
public:
    struct Held {
        PowerAssertionKind kind;
        QString name;
    };

    FakePowerAssertions();
    ~FakePowerAssertions() override;

    PowerAssertionHandle create(PowerAssertionKind kind, const QString& name) override;

    bool failSystem = false;
    bool failDisplay = false;
    int created = 0;

    // The assertions not yet released, oldest first.
    std::vector<Held> held() const;
    int heldCount(PowerAssertionKind kind) const;

private:
    // Shared with the handles, so a handle outliving this fake releases into nothing.
    std::shared_ptr<std::vector<std::pair<int, Held>>> held_;
    int nextId_ = 1;
};

} // namespace kuvo
