#pragma once

#include "Platform/PowerAssertions.h"

#include <QPointer>
#include <memory>
#include <vector>

namespace kuvo {

// Keeps a list of the assertions held now; the test can make creation fail, and hold the answers back
// to play a slow system, as a hung bus would.
class FakePowerAssertions : public PowerAssertions {
public:
    struct Held {
        PowerAssertionKind kind;
        QString name;
    };

    FakePowerAssertions();
    ~FakePowerAssertions() override;

    void create(PowerAssertionKind kind, const QString& name, QObject* receiver, Granted granted) override;
    // Answers the requests held back, oldest first, as the system would at that moment.
    void answer();
    std::size_t unanswered() const { return unanswered_.size(); }

    bool holdAnswers = false;
    bool failSystem = false;
    bool failDisplay = false;
    int created = 0;

    // The assertions not yet released, oldest first.
    std::vector<Held> held() const;
    int heldCount(PowerAssertionKind kind) const;

private:
    struct Request {
        PowerAssertionKind kind;
        QString name;
        QPointer<QObject> receiver;
        Granted granted;
    };
    void grant(Request request);

    std::vector<Request> unanswered_;
    // Shared with the handles, so a handle outliving this fake releases into nothing.
    std::shared_ptr<std::vector<std::pair<int, Held>>> held_;
    int nextId_ = 1;
};

} // namespace kuvo
