/*
 * Grants assertions as handles whose lifetime is the hold: `grant` adds an entry to the shared
 * list and the handle's destructor takes it out by id. `create` grants at once or queues the
 * request for `answer`. The failure flags are read at grant time, so a change made while a request
 * waits applies to it.
 */
#include "Fakes/FakePowerAssertions.h"

#include <algorithm>
#include <utility>

namespace kuvo {

namespace {

using HeldList = std::vector<std::pair<int, FakePowerAssertions::Held>>;

class FakeAssertion : public PowerAssertion {
public:
    FakeAssertion(std::weak_ptr<HeldList> list, int id) : list_(std::move(list)), id_(id) {}
    ~FakeAssertion() override {
        if (const auto list = list_.lock())
            std::erase_if(*list, [this](const auto& entry) { return entry.first == id_; });
    }

private:
    std::weak_ptr<HeldList> list_;
    int id_;
};

} // namespace

FakePowerAssertions::FakePowerAssertions() : held_(std::make_shared<HeldList>()) {}
FakePowerAssertions::~FakePowerAssertions() = default;

void FakePowerAssertions::create(PowerAssertionKind kind, const QString& name, QObject* receiver,
                                 Granted granted) {
    Request request{kind, name, receiver, std::move(granted)};
    if (holdAnswers)
        unanswered_.push_back(std::move(request));
    else
        grant(std::move(request));
}

void FakePowerAssertions::answer() {
    // Emptied before the walk, so a request made from inside a `granted` callback cannot grow the
    // vector being iterated; if answers are still held, it waits for the next call.
    auto requests = std::exchange(unanswered_, {});
    for (auto& request : requests)
        grant(std::move(request));
}

void FakePowerAssertions::grant(Request request) {
    if (request.kind == PowerAssertionKind::preventIdleSystemSleep ? failSystem : failDisplay) {
        if (request.receiver) request.granted(nullptr);
        return;
    }
    ++created;
    const int id = nextId_++;
    held_->emplace_back(id, Held{request.kind, request.name});
    auto handle = std::make_unique<FakeAssertion>(held_, id);
    // With the receiver gone, the handle dies when this function returns and its entry goes too,
    // though `created` has counted it.
    if (request.receiver) request.granted(std::move(handle));
}

std::vector<FakePowerAssertions::Held> FakePowerAssertions::held() const {
    std::vector<Held> result;
    for (const auto& [id, entry] : *held_)
        result.push_back(entry);
    return result;
}

int FakePowerAssertions::heldCount(PowerAssertionKind kind) const {
    return static_cast<int>(std::count_if(held_->begin(), held_->end(),
                                          [kind](const auto& entry) { return entry.second.kind == kind; }));
}

} // namespace kuvo
